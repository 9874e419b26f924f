// The CT-e component's issuer side: the TX2 text of one CT-e turned into
// the CTe 4.00 document, its signature and the synchronous send to the
// authority (CTeRecepcaoSincV4). The situation query is ConsultarCT
// (servicos.h).
//
// The TX2 of a CT-e is key=value lines between block lines: "incluirCTe"
// ... "salvarCTe" the header, then one "incluir<grupo>" ... "salvar<grupo>"
// per repeated group (InfNFe, InfNF, InfOutros, Comp, infQ, seg, emiDocAnt
// with its idDocAntEle, infCTeMultimodal, infCTeComp with its compComp,
// valePed, veic, moto, ObsCont). A field's name is the layout's element
// name, "_" and its number in the component's layout table (cUF_5,
// chave_156); names and block lines are matched without case. The table
// carries the fields of the earlier layouts too: those the 4.00 layout
// dropped (the road modal's vehicles, drivers and toll vouchers, the
// insurance group, the delivery place) are read and write nothing.
// "Formato=tx2", "emaildestinatario=" and the batch's "idLote="/"versao="
// are directives and write nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/fiscal/fiscal.h"
#include "platform/xml/schema.h"
#include "platform/xml/xml.h"

namespace fiscal {

// The CTe document (unsigned) of the TX2, checked against cte_v4.00.xsd
// and its road modal against cteModalRodoviario_v4.00.xsd of the
// component's schema folder. A text without the header block, an unknown
// field or block, a block line out of place or a value the schema refuses
// raise EFiscalError naming the field and the schema's errors.
std::string GerarXMLporTX2(const TspdCTe& cte, const std::string& aTx2);

// The errors of a CT-e (signed or not) against cte_v4.00.xsd and its road
// modal; an unsigned one's missing signature is not one of them.
std::vector<xml::SchemaError> ErrosEsquemaCTe(const TspdCTe& cte, const xml::Document& doc);

// The CT-e with the enveloped XML-DSig of its infCte (the component's
// certificate).
std::string AssinarCT(const TspdCTe& cte, const std::string& aXmlCTe);

// Sends the signed CT-e to the authority's synchronous reception (checked
// against its schemas first; gzip and Base64 in cteDadosMsg) and returns
// the authority's retCTe. An authorised CT-e (protCTe cStat 100) is kept
// with its protocol as cteProc in DiretorioXmlTomadorServico, named by the
// key followed by "-cte.xml" (ArquivoCTeAutorizado).
std::string EnviarCTSincrono(const TspdCTe& cte, const std::string& aXmlAssinado);

// The file in which the component keeps the authorised CT-e of a key; the
// key must be 44 digits.
std::string ArquivoCTeAutorizado(const TspdCTe& cte, const std::string& aChave);

}  // namespace fiscal
