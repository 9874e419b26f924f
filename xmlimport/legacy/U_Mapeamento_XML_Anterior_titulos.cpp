// The payables the earlier screens propose and the CT-e's transported
// documents: the load's rows (an NF-e's duplicates; a CT-e's billing value
// or its carrier's instalments), the rows again for the category a CT-e is
// entered under, the clerk's own rows of a CT-e and each row's supplier.
#include <string>

#include "xmlimport/legacy/U_Mapeamento_XML_Anterior.h"

#include "frame/U_KORVA.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "xmlimport/U_Mapeamento_XML_Tela.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_xml.h"

namespace korva {

namespace {

// A closed or empty dataset, a missing column and a null all read as an empty text. The order of
// the tests matters: the field is looked up only once the dataset is known to be open with a row.
std::string TitulosCampo(db::Dataset& d, const char* campo) {
    db::Field* f = d.Active() && !d.IsEmpty() ? d.FindField(campo) : nullptr;
    return f && !f->IsNull() ? rtl::Trim(f->AsString()) : std::string();
}

// A document amount with its decimal point. The second generation leaves an
// empty one empty; the first converts it anyway and fails on it.
rtl::Variant TitulosValor(const std::string& texto, bool estrito) {
    // The conversion expects a decimal comma, so "1234.56" is turned into "1234,56" first.
    if (!estrito && rtl::Trim(texto).empty()) return rtl::Null();
    return rtl::Variant(rtl::StrToFloat(rtl::StringReplace(rtl::Trim(texto), ".", ",", true)));
}

}  // namespace

// The rows proposed from the document or from the carrier's rules all pass through here, so each
// gets the document's supplier code. AcrescentaTitulo fills the new row and leaves the Post to
// this method.
void TF_Mapeamento_XML_Anterior::InsereTitulo(const rtl::Variant& valor, const std::string& numero,
                                              const rtl::Variant& vencimento, const std::string& razaoSocial,
                                              int sequencial, int aprovado) {
    // The supplier's check runs: a supplier that does not exist stops the step here.
    mapeamento_xml::AcrescentaTitulo(*RxMTitulos, valor, numero, vencimento, codFornec, razaoSocial, sequencial, aprovado);
    RxMTitulos->Post();
}

// A bill without a fat element adds no row and leaves the counter untouched. The row falls due on
// the issue date, as it has no due date of its own here.
void TF_Mapeamento_XML_Anterior::TituloFaturaCTe(const std::string& razaoSocial, int& contador) {
    // One row of the bill's fat, however many dup the bill lists.
    xml::Node fat = leitura_xml::Filho(leitura_xml::No(InfDocumento(), "infCTeNorm/cobr"), "fat");
    while (fat && fat.Name() != "fat") fat = fat.Next();
    if (!fat) return;
    InsereTitulo(TitulosValor(leitura_xml::Texto(fat, "vOrig"), !Intermediaria()), NumeroNota,
                 rtl::Variant::FromDateTime(rtl::StrToDate(DataEmissao)), razaoSocial, contador++, 0);
}

// Serves both the load and the later category step, told apart by carga. Either way the result is
// one row from the document's bill or one row per instalment rule of the carrier.
void TF_Mapeamento_XML_Anterior::TitulosCTe(double categoria, bool carga) {
    db::Query& r = *Q_VerificaTransportadora;
    r.Close();
    r.ParamByName("codigo_fornecedor").SetAsFloat(codFornec);
    r.ParamByName("sequencial_categoria_entrada").SetAsFloat(categoria);
    r.Open();
    // Both buttons are enabled first and disabled again below if the rows come from the carrier's
    // rules, so that a change of category also undoes an earlier lock.
    sbInserirTitulo->Enabled = true;
    sbExcluirTitulo->Enabled = true;
    int contador = 1;
    // The load's caller has already emptied the table; in the category step it happens here, so
    // the new rows replace the old ones. Numbering starts at 1 for the load and at 0 for the
    // category step.
    if (!carga) {
        view_Titulos->Inserting = true;
        view_Titulos->Editing = true;
        view_Titulos->Deleting = true;
        RxMTitulos->EmptyTable();
        contador = 0;
    }
    // The load names its rows after the issuer, the category step after the carrier.
    const std::string razao = carga ? L_Remetente->Caption() : TitulosCampo(r, "RAZAO_SOCIAL");
    r.First();
    // A carrier that is not found, or whose GERA_TITULO_FRETE_AUTO is not 1, falls back to the
    // bill's single row, and the clerk may still edit it.
    if (r.IsEmpty() || r.FieldByName("GERA_TITULO_FRETE_AUTO").AsInteger() != 1) {
        TituloFaturaCTe(razao, contador);
        return;
    }
    // Instalments made by rule are not for the clerk to add to or delete.
    sbInserirTitulo->Enabled = false;
    sbExcluirTitulo->Enabled = false;
    if (!carga) {
        view_Titulos->Inserting = false;
        view_Titulos->Editing = false;
        view_Titulos->Deleting = false;
    }
    mapeamento_xml::ModoParcelas modo;
    modo.ignoraSemNumero = false;
    if (carga) {
        // At the load only the carrier's criterion "S" gives the last rule the
        // remainder and approves the first of several.
        const bool criterio = TitulosCampo(r, "CRITERIO_APROVACAO_PARCELAS") == "S";
        modo.ultimaLevaRestante = criterio;
        modo.aprovaPrimeira = criterio;
    }
    const double total = leitura_xml::ValorXmlEstrito(ValorTotal);
    const rtl::TDateTime emissao = rtl::StrToDate(DataEmissao);
    // A TDateTime counts in days, so a rule with dias at 30 falls due thirty days after the issue
    // date.
    for (const mapeamento_xml::ParcelaRegra& p : mapeamento_xml::ParcelasRegras(r, total, modo))
        InsereTitulo(rtl::Variant(p.valor), NumeroNota, rtl::Variant::FromDateTime(emissao + p.dias), razao,
                     contador++, p.aprovado);
}

// The table is emptied before any early return, so rows of a previously loaded document cannot
// remain.
void TF_Mapeamento_XML_Anterior::geraTitulosCarga() {
    RxMTitulos->EmptyTable();
    if (tipoDocumento != "NFe") {
        // A category not yet known is passed as 0.
        TitulosCTe(SeqCategoriaEntrada.IsNullOrEmpty() ? 0 : SeqCategoriaEntrada.AsFloat(), true);
        return;
    }
    // With this setting at 2 the second generation proposes no rows for an NF-e.
    if (Intermediaria() && vObrigatorioTituloPagar == 2) return;
    int contador = 1;
    // Next walks through every sibling inside cobr, including fat, so elements with other names
    // have to be skipped. The counter moves only for a dup.
    for (xml::Node d = leitura_xml::Filho(leitura_xml::Filho(InfDocumento(), "cobr"), "dup"); d; d = d.Next()) {
        if (d.Name() != "dup") continue;
        InsereTitulo(TitulosValor(leitura_xml::Texto(d, "vDup"), !Intermediaria()), leitura_xml::Texto(d, "nDup"),
                     rtl::Variant::FromDateTime(rtl::StrToDate(mapeamento_xml::DataXml(leitura_xml::Texto(d, "dVenc")))),
                     L_Remetente->Caption(), contador++, 0);
    }
}

// Does nothing for other documents, so an NF-e keeps the duplicates proposed at the load.
void TF_Mapeamento_XML_Anterior::geraTitulosAutomaticos() {
    if (tipoDocumento != "CTe") return;
    TitulosCTe(ConverteTextoValor(rtl::Trim(edt_CategoriaEntrada->Text()), 0), false);
}

// ---------------------------------------------------------------- the clerk's rows

void TF_Mapeamento_XML_Anterior::sbInserirTituloClick(ui::Component*) {
    if (tipoDocumento != "CTe") return;
    db::MemTable& t = *RxMTitulos;
    t.Append();
    t.FieldByName("Valor").SetAsFloat(0);
    t.FieldByName("NumeroDuplicata").SetAsString("0");
    rtl::TDateTime emissao = 0;
    // An issue date that cannot be read leaves the due date blank for the clerk instead of failing
    // the insertion.
    if (rtl::TryStrToDate(DataEmissao, emissao)) t.FieldByName("DataVencimento").SetAsDateTime(emissao);
    t.FieldByName("Fornecedor").SetAsFloat(codFornec);
    // Set after the supplier code, so the issuer's name stands even if a change of supplier has
    // just filled in the registered one.
    t.FieldByName("RazaoSocial").SetAsString(L_Remetente->Caption());
    t.Post();
}

void TF_Mapeamento_XML_Anterior::sbExcluirTituloClick(ui::Component*) {
    // The empty test keeps Delete from being called without a current row.
    if (tipoDocumento != "CTe" || RxMTitulos->IsEmpty()) return;
    RxMTitulos->Delete();
}

// The menu entry goes through the button, so both share one handler.
void TF_Mapeamento_XML_Anterior::Adiciona1Click(ui::Component*) { sbInserirTitulo->Click(); }

void TF_Mapeamento_XML_Anterior::Exclui1Click(ui::Component*) { sbExcluirTitulo->Click(); }

void TF_Mapeamento_XML_Anterior::cxGrid2DBTableView1FornedeorPropertiesButtonClick(ui::Component*, int) {
    // An empty answer means nothing was chosen, and the row stays as it was.
    const std::string codigo = abrePesquisaColuna(6);
    if (codigo.empty()) return;
    // Edit is called only from the browse state, so a row still being inserted is not disturbed.
    if (RxMTitulos->State() == db::dsBrowse) RxMTitulos->Edit();
    RxMTitulos->FieldByName("Fornecedor").SetAsFloat(rtl::StrToFloatDef(codigo, 0));
}

void TF_Mapeamento_XML_Anterior::RxMTitulosfornecedorChange(db::Field& f) {
    // Clearing the supplier skips the lookup and leaves the name untouched.
    if (f.IsNull()) return;
    const rtl::Variant nome =
        BuscaValorCampo("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", rtl::Variant(f.AsFloat()));
    if (nome.IsNull()) {
        ui::Application->MessageBox((Intermediaria() ? nNF + " - " : std::string()) + "Fornecedor não existe!",
                                    "Títulos", ui::MB_OK | ui::MB_ICONINFORMATION);
        // Abort breaks off the change without a second message, so an unregistered code does not
        // go on to the name update below.
        rtl::Abort();
    }
    if (RxMTitulos->State() == db::dsBrowse) RxMTitulos->Edit();
    RxMTitulos->FieldByName("RazaoSocial").SetAsString(nome.AsString());
}

// ---------------------------------------------------------------- the load's transported documents

void TF_Mapeamento_XML_Anterior::LeDocumentosRelacionados(xml::Node inf) {
    // The table is filled from two kinds of element: paper notes bring their own data, while an
    // NF-e brings only its key and the rest is looked up.
    db::MemTable& d = *RxMemoryDocRelacionados;
    d.EmptyTable();
    xml::Node infDoc = leitura_xml::No(inf, "infCTeNorm/infDoc");
    // The CT-e 1.04 keeps them under the sender.
    xml::Node origemNF = infDoc, origemNFe = infDoc;
    if (!Intermediaria()) {
        xml::Node rem = leitura_xml::Filho(inf, "rem");
        // The first generation prefers the notes under the sender and turns to infCTeNorm only
        // when the sender has none. The electronic ones are looked for under the sender alone.
        origemNF = leitura_xml::Filho(rem, "infNF") ? rem : leitura_xml::Filho(inf, "infCTeNorm");
        origemNFe = rem;
    }
    for (xml::Node n = leitura_xml::Filho(origemNF, "infNF"); n; n = n.Next()) {
        if (n.Name() != "infNF") continue;
        const std::string mod = leitura_xml::Texto(n, "mod");
        d.Append();
        d.FieldByName("chaveacesso").SetAsString("");
        d.FieldByName("DataEmissao").SetAsString(mapeamento_xml::DataXml(leitura_xml::Texto(n, "dEmi")));
        d.FieldByName("serie").SetAsString(leitura_xml::Texto(n, "serie"));
        // The number is converted without a fallback, so a note whose nDoc is empty or unreadable
        // raises an error here.
        d.FieldByName("Nota").SetAsFloat(rtl::StrToFloat(rtl::Trim(leitura_xml::Texto(n, "nDoc"))));
        d.FieldByName("Mod").SetAsString(mod);
        d.FieldByName("Valor").SetAsString(leitura_xml::Texto(n, "vNF"));
        // The model is accepted with or without its leading zero: "01" and "1" give "NF", "04" and
        // "4" give "NFP". Other models leave the kind blank.
        d.FieldByName("especie").SetAsString(mod == "01" || mod == "1"   ? "NF"
                                             : mod == "04" || mod == "4" ? "NFP"
                                                                         : "");
        d.Post();
    }
    const double empresa = Intermediaria() ? CodigoEmpresa : EmpresaCfop();
    for (xml::Node n = leitura_xml::Filho(origemNFe, "infNFe"); n; n = n.Next()) {
        if (n.Name() != "infNFe") continue;
        const std::string chave = leitura_xml::Texto(n, "chave");
        // The query is closed and opened again for each key, so the new parameters take effect and
        // no result of the previous key lingers.
        Q_BuscaNfe->Close();
        Q_BuscaNfe->ParamByName("CHAVE_ACESSO").SetAsString(chave);
        Q_BuscaNfe->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
        Q_BuscaNfe->Open();
        d.Append();
        d.FieldByName("chaveacesso").SetAsString(chave);
        // An NF-e that is not found still gets its row with the key, only without issue date,
        // series and number.
        if (!Q_BuscaNfe->IsEmpty()) {
            d.FieldByName("DataEmissao").SetAsString(TitulosCampo(*Q_BuscaNfe, "DATA_EMISSAO"));
            d.FieldByName("serie").SetAsString(TitulosCampo(*Q_BuscaNfe, "SERIE"));
            d.FieldByName("Nota").SetValue(Q_BuscaNfe->FieldByName("NUMERO_DOCUMENTO").Value());
        }
        d.FieldByName("especie").SetAsString("NFe");
        d.FieldByName("Mod").SetAsString("NFe");
        d.Post();
    }
    Q_BuscaNfe->Close();
}

}  // namespace korva
