// The TX2 text of an NF-e batch turned into the enviNFe 4.00 document the
// component signs and sends. A TX2 batch is key=value lines between block
// lines: "INCLUIR" ... "SALVAR" one note, "INCLUIRITEM" ... "SALVARITEM" one
// item (det), "INCLUIRCOBRANCA" ... "SALVARCOBRANCA" one billing row (the
// invoice or one duplicate), "INCLUIRPARTE=<name>" ... "SALVARPARTE=<name>"
// one repeated group (a referenced document, a payment, an addition ...).
// A field's name is the layout's element name, "_" and the field's id in the
// published layout (cProd_I02, vBC_UB16): the id says where the value goes;
// the schema says in which order the elements come. A few lines without an
// id are directives to the component (e-mail, printer) and write nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/fiscal/fiscal.h"

namespace fiscal {

// The conversion kinds and layout versions of the component's conversion
// call; the TX2 of key=value lines and the 4.00 layout are the only ones.
enum TLoteKind { lkTXTDataSet };
enum TVersaoEsquema { pl_010b };

// Where a field's value goes, relative to its note (infNFe) or item (det):
// "ide/cUF", "@versao" (an attribute), "cobr/+dup/nDup" ("+": one new group
// per block), "imposto/ICMS/{ICMS}/CST" (the group named by the item's tax
// situation). Empty when the id is not one of the published layout.
std::string DestinoCampoTX2(const std::string& id, bool item);

// The id of a field name ("cProd_I02" -> "I02", "tpNFDebito_B25_1" ->
// "B25_1"), upper case; empty when the name has no "_".
std::string IdCampoTX2(const std::string& campo);

// The enviNFe document (idLote 1, asynchronous) of the batch, checked
// against enviNFe_v4.00.xsd of the component's schema folder. The notes are
// not signed: the signature is the only part the check lets be missing. An
// unknown field, a block line out of place, or a value the schema refuses
// raise EFiscalError naming the field and the note (its key, or its place in
// the batch before the key is known). aExportar is accepted for the call's
// shape; no export is made.
std::string ConverterLoteParaXml(const TspdNFe& nfe, const std::string& aLote, TLoteKind aTipo,
                                 TVersaoEsquema aVersao, bool aExportar);

}  // namespace fiscal
