// The party of the invoice: the supplier, or the customer of a return
// invoice, typed by code or by CNPJ and resolved against its register. An
// inactive entity is refused; a CNPJ shared by several suppliers lets the
// user choose among them, and the chosen one passes the same activity test;
// the supplier's country decides the plate mask and its entity type the
// invoice-number mask; a party with rural properties opens the property
// fields.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_campos.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

using namespace campos_editor;

namespace {

// The two keys are joined by OR, so one statement serves both searches. AbreBusca fills one key
// and neutralises the other. More than one row can come back when suppliers share a CNPJ, and
// BuscaFornecedor handles that case by the row count.
const char* const SqlFornecedor =
    "SELECT /*PRG #1754*/ codigo_fornecedor, Razao_Social, CGC, UF, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR "
    "WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR OR CGC = :CGC_FORNECEDOR ";
const char* const SqlCliente =
    "SELECT /*PRG #1754*/ codigo_cliente, Razao_Social, UF, cgc, id_entidade FROM KORVA_FIN.CLIENTE "
    "WHERE CODIGO_CLIENTE = :codigo_cliente OR CGC = :CGC_CLIENTE ";
// Reads the country, entity type and rural property of one supplier. MAX with the GROUP BY folds
// several properties into one row, and the outer join leaves PROPRIEDADE_RURAL null when there is
// none. A supplier with no matching ENTIDADE row gives no row at all, because that join is inner,
// so callers test IsEmpty before reading a column.
const char* const SqlPaisEntidade =
    "SELECT P.CODIGO_PAIS, E.TIPO_ENTIDADE, MAX(PR.ID_PROPRIEDADE_RURAL) PROPRIEDADE_RURAL "
    "FROM KORVA_MAT.FORNECEDOR F LEFT OUTER JOIN KORVA_VEN.V_PROPRIEDADE_RURAL PR ON PR.ID_ENTIDADE = F.ID_ENTIDADE "
    "INNER JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE "
    "LEFT OUTER JOIN KORVA_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS "
    "WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR GROUP BY P.CODIGO_PAIS, E.TIPO_ENTIDADE";

void Limpa(db::Dataset& d, std::initializer_list<const char*> campos) {
    for (const char* c : campos) d.FieldByName(c).Clear();
}

// The party's lookup by CNPJ (code 0) or by code (CNPJ empty), opened in `q`.
void AbreBusca(db::Query& q, const char* sql, const char* parametroCodigo, const char* parametroCnpj, bool porCnpj,
               const rtl::Variant& codigo, const rtl::Variant& cnpj) {
    q.SQL.SetText(sql);
    // Both parameters are bound on either path, but only one carries what was typed. If code 120
    // were still in the header while a CNPJ is searched, binding both would let the OR return
    // supplier 120 beside the real match.
    if (porCnpj) {
        q.ParamByName(parametroCodigo).SetAsFloat(0);
        q.ParamByName(parametroCnpj).SetValue(cnpj);
    } else {
        q.ParamByName(parametroCodigo).SetValue(codigo);
        q.ParamByName(parametroCnpj).SetAsString(std::string());
    }
    q.Open();
}

}  // namespace

// The text of each field is stored on entry before DBEdit1Enter runs, so the stored text is what
// the field held when the user arrived. Both fields share DBEdit1Enter.
void TF_Nota_Entrada_Detalhe_Novo::LigaPartes() {
    DBEdit1->OnEnter = [this](ui::Component* s) {
        textoEntrada_[DBEdit1] = DBEdit1->Text();
        DBEdit1Enter(s);
    };
    DBEdtCNPJPessoa->OnEnter = [this](ui::Component* s) {
        textoEntrada_[DBEdtCNPJPessoa] = DBEdtCNPJPessoa->Text();
        DBEdit1Enter(s);
    };
    DBEdtCNPJPessoa->OnExit = [this](ui::Component* s) { DBEdtCNPJPessoaExit(s); };
    // A placeholder only shows the caption of the empty field under it: the
    // click or Tab that reaches it hands the focus to that field, so what the
    // clerk types lands in the party's code or CNPJ and never in the caption.
    for (const auto& par : {std::pair{edtCodigoTransparente, DBEdit1}, std::pair{edtCNPJTransparente, DBEdtCNPJPessoa}}) {
        // The handlers run long after the loop has ended, so they capture the two control pointers
        // by value and not the loop's own variables.
        auto* dica = par.first;
        auto* campo = par.second;
        dica->OnEnter = [dica, campo](ui::Component*) {
            dica->Visible = false;
            if (campo->CanFocus()) FocaControle(campo);
        };
        dica->OnExit = [this](ui::Component*) { AlternaCamposParte(); };
    }
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Enter(ui::Component*) {
    // Despite its name, the member holds the supplier's code and not the CNPJ. BuscaFornecedor
    // compares the current code with it to decide whether a new search is needed.
    vCGCFornecedorold = MainTable->FieldByName("CODIGO_FORNECEDOR").AsString();
    AlternaCamposParte();
}

void TF_Nota_Entrada_Detalhe_Novo::AlternaCamposParte() {
    PosicionaCamposTransparentes();
    VerificaPropriedadeRural();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdtCNPJPessoaExit(ui::Component* Sender) { SaidaParte(Sender, DBEdtCNPJPessoa); }

void TF_Nota_Entrada_Detalhe_Novo::SaidaParte(ui::Component* Sender, ui::DBEdit* edit) {
    // The guard runs on every way out, including the early returns, and only after ResolveParte is
    // done. That order matters: on entry with 120 and a typed 350, BuscaFornecedor must still see
    // 120 as the old code, and 350 becomes the old code only afterwards.
    rtl::ScopeExit fim([this] {
        vCGCFornecedorold = MainTable->FieldByName("CODIGO_FORNECEDOR").AsString();
        AlternaCamposParte();
    });
    if (!Editando()) {
        codigo_fornecedor_pesquisa_lupa = 0;
        return;
    }
    if (!TextoMudou(Sender)) return;
    // An emptied code or CNPJ empties the other half of the party.
    const bool cliente = DBEdit1->DataField() == "CODIGO_CLIENTE";
    const bool porCnpj = edit == DBEdtCNPJPessoa;
    // The field that DBEdit1 is bound to decides whether the party is a customer or a supplier.
    // ResolveParte and VerificaPropriedadeRural make the same test, so the binding must be set
    // before any of them runs.
    const char* codigo = cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR";
    const char* cnpj = cliente ? "CGC_CLIENTE" : "CGC_FORNECEDOR";
    // Example: the CNPJ of supplier 120 is emptied, so the code is cleared too. BuscaFornecedor
    // then finds a code that differs from 120, goes past its early return and clears the name and
    // state as well, with no message because nothing was typed.
    if (MainTable->FieldByName(porCnpj ? cnpj : codigo).IsNull()) MainTable->FieldByName(porCnpj ? codigo : cnpj).Clear();
    // Must be set before ResolveParte: PorCNPJ reads it to choose the search key, and Recusa
    // receives it as the control concerned.
    ctrl = edit;
    ResolveParte();
}

void TF_Nota_Entrada_Detalhe_Novo::ResolveParte() {
    if (DBEdit1->DataField() == "CODIGO_CLIENTE")
        BuscaCliente();
    else
        BuscaFornecedor();
    // The property's own state is the party's for the invoice.
    if (!MainTable->FieldByName("ID_PROPRIEDADE_RURAL").IsNull()) {
        // Runs after the party search because that search writes the party's own state into the
        // same field and may also clear the property. The state of the property's city then
        // replaces it; if no row is found, the party's state stays.
        auto uf = ConsultaAberta(
            "SELECT /*PRG #6753*/ p.*, c.uf FROM korva_ven.v_propriedade_rural p\n"
            " INNER JOIN korva_fin.cidade c ON c.codigo_cidade = p.id_cidade\n"
            " WHERE p.id_propriedade_rural = :id_propriedade_rural",
            {{"id_propriedade_rural", MainTable->FieldByName("ID_PROPRIEDADE_RURAL").Value()}});
        if (!uf->IsEmpty()) MainTable->FieldByName("UF_CLIENTE_FORNECEDOR").SetValue(uf->FieldByName("UF").Value());
    }
    // An empty code counts as 0, so going from customer 15 to supplier 120 changes both numbers
    // and refreshes the carrier data once. The old values are replaced only after the comparison.
    const double clienteAgora = MainTable->FieldByName("CODIGO_CLIENTE").AsFloat();
    const double fornecedorAgora = MainTable->FieldByName("CODIGO_FORNECEDOR").AsFloat();
    if (clienteAgora != v_codigo_cliente_old || fornecedorAgora != v_codigo_fornecedor_old) AtualizaTransportadoraCTe();
    v_codigo_cliente_old = clienteAgora;
    v_codigo_fornecedor_old = fornecedorAgora;
}

bool TF_Nota_Entrada_Detalhe_Novo::PorCNPJ() const {
    // The placeholder over the CNPJ counts as the CNPJ field. Any other control, or none, means a
    // search by code.
    return ctrl == DBEdtCNPJPessoa || ctrl == edtCNPJTransparente;
}

void TF_Nota_Entrada_Detalhe_Novo::BuscaFornecedor() {
    if (!Editando()) return;
    db::Dataset& n = *MainTable;
    const std::string codigo = n.FieldByName("CODIGO_FORNECEDOR").AsString();
    // An unchanged code ends the search here, so leaving the field does not wipe the contract and
    // instalment data cleared below. A code of 0 or an empty one goes on even when unchanged,
    // which lets a CNPJ typed without a code be searched.
    if (codigo == vCGCFornecedorold && n.FieldByName("CODIGO_FORNECEDOR").AsFloat() != 0) return;
    // Both keys are copied before any clearing, since the header fields they come from are emptied
    // further down and the copies are still needed for the query and the message.
    const rtl::Variant cnpj = n.FieldByName("CGC_FORNECEDOR").Value();
    const rtl::Variant codigoDigitado = n.FieldByName("CODIGO_FORNECEDOR").Value();
    Limpa(n, {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "CODIGO_CLIENTE_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR",
              "UF_CLIENTE_FORNECEDOR", "ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO",
              "VENCIMENTO_PARCELA"});
    db::Query q("Data_Base");
    AbreBusca(q, SqlFornecedor, "CODIGO_FORNECEDOR", "CGC_FORNECEDOR", PorCNPJ(), codigoDigitado, cnpj);
    // Cleared whatever the search returned, so a miss or a cancelled choice leaves no trace of the
    // previous supplier. The fields are filled again only from a supplier that was found.
    Limpa(n, {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "CODIGO_CLIENTE_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR",
              "UF_CLIENTE_FORNECEDOR", "CGC_FORNECEDOR"});
    if (q.IsEmpty()) {
        // A typed code or CNPJ that names no supplier is emptied and said so,
        // with the focus back on it.
        const rtl::Variant& digitado = PorCNPJ() ? cnpj : codigoDigitado;
        // Empty, blank and 0 all count as nothing typed and end quietly; only a real entry without
        // a match brings the message.
        const std::string texto = digitado.IsNullOrEmpty() ? std::string() : rtl::Trim(digitado.AsString());
        if (!texto.empty() && texto != "0") Recusa(ctrl, "Fornecedor não existe!", ui::MsgDlgType::mtWarning);
        return;
    }
    auto preenche = [&n](const rtl::Variant& cod, const rtl::Variant& nome, const rtl::Variant& uf,
                         const rtl::Variant& cgc) {
        n.FieldByName("CODIGO_FORNECEDOR").SetValue(cod);
        n.FieldByName("CODIGO_CLIENTE_FORNECEDOR").SetValue(cod);
        n.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetValue(nome);
        n.FieldByName("NOME_CLIENTE_FORNECEDOR").SetValue(nome);
        n.FieldByName("UF_CLIENTE_FORNECEDOR").SetValue(uf);
        n.FieldByName("CGC_FORNECEDOR").SetValue(cgc);
    };
    // Called before the header is filled on both paths. A missing entity is checked as id 0, and a
    // result of 0 from EntidadeAtiva means inactive.
    auto ativa = [this](const rtl::Variant& entidade) {
        if (EntidadeAtiva(entidade.IsNullOrEmpty() ? 0 : entidade.AsFloat()) == 0)
            Recusa(ctrl, "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
                         "Entidades! ");
    };
    if (q.RecordCount() == 1) {
        ativa(q.FieldByName("ID_ENTIDADE").Value());
        preenche(q.FieldByName("CODIGO_FORNECEDOR").Value(), q.FieldByName("RAZAO_SOCIAL").Value(),
                 q.FieldByName("UF").Value(), q.FieldByName("CGC").Value());
        n.FieldByName("ID_ENTIDADE").SetValue(q.FieldByName("ID_ENTIDADE").Value());
    } else {
        // The CNPJ is taken from the row found, so the dialog and the header both receive it as
        // the register stores it.
        const std::string cgc = q.FieldByName("CGC").AsString();
        rtl::Variant escolhido, uf, nome;
        PesquisaFornecedorPorCNPJ(cgc, escolhido, uf, nome);
        if (escolhido.IsNullOrEmpty()) return;
        // The one chosen among several of a CNPJ is held to the same rule as a single one.
        const rtl::Variant entidade = BuscaValorCampo("KORVA_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "",
                                                      escolhido);
        ativa(entidade);
        preenche(escolhido, nome, uf, rtl::Variant(cgc));
        n.FieldByName("ID_ENTIDADE").SetValue(entidade);
    }
    vIDEntidade = n.FieldByName("ID_ENTIDADE").Value();

    db::Query pais("Data_Base");
    pais.SQL.SetText(SqlPaisEntidade);
    pais.ParamByName("CODIGO_FORNECEDOR").SetValue(n.FieldByName("CODIGO_FORNECEDOR").Value());
    pais.Open();
    HabilitaPropriedadeRural(!pais.IsEmpty() && !pais.FieldByName("PROPRIEDADE_RURAL").IsNull());
    // In this mask L asks for a letter, 0 for a digit and A for either, so ABC 1234 and ABC 1D23
    // both fit. Any other country code, or no row, removes the mask left by the previous supplier.
    n.FieldByName("PLACA_VEICULO").EditMask =
        !pais.IsEmpty() && pais.FieldByName("CODIGO_PAIS").AsFloat() == 55 ? "LLL 0A00" : "";
    db::Field& numero = n.FieldByName("NOTA_ENTRADA");
    if (!pais.IsEmpty() && pais.FieldByName("TIPO_ENTIDADE").AsString() != "E") {
        // The mask is read from the parameter query of the register form, which may not exist at
        // this point; the number then has no mask. Display and edit masks are set together so the
        // number looks the same while typed and afterwards.
        const std::string mascara = F_Nota_Entrada_Novo
                                        ? F_Nota_Entrada_Novo->Q_NotaEntradaParametro->FieldByName(
                                                                 "MASCARA_NUMERO_DOCUMENTO")
                                              .AsString()
                                        : std::string();
        numero.DisplayFormat = mascara;
        numero.EditMask = mascara;
    } else {
        // Entity type E, or no row, takes this path. The masks must be emptied explicitly, or
        // those of the previous supplier would remain on the field.
        numero.DisplayFormat = std::string();
        numero.EditMask = std::string();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::BuscaCliente() {
    // Nothing is searched or cleared while V_Carrega_CPF_CNPJ is off or the header is not being
    // edited.
    if (!V_Carrega_CPF_CNPJ || !Editando()) return;
    db::Dataset& n = *MainTable;
    const rtl::Variant cnpj = n.FieldByName("CGC_CLIENTE").Value();
    const rtl::Variant codigo = n.FieldByName("CODIGO_CLIENTE").Value();
    Limpa(n, {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "CGC_FORNECEDOR", "CODIGO_CLIENTE_FORNECEDOR",
              "NOME_CLIENTE_FORNECEDOR", "UF_CLIENTE_FORNECEDOR"});
    db::Query q("Data_Base");
    AbreBusca(q, SqlCliente, "codigo_cliente", "CGC_CLIENTE", PorCNPJ(), codigo, cnpj);
    if (q.IsEmpty()) {
        // Unlike the supplier search, a customer that is not found is emptied without a message.
        Limpa(n, {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "CGC_CLIENTE"});
    } else {
        if (EntidadeAtiva(q.FieldByName("ID_ENTIDADE").AsFloat()) == 0) {
            // The customer's fields are emptied before the refusal is raised, so the inactive code
            // does not stay in the header.
            Limpa(n, {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "CGC_CLIENTE"});
            Recusa(ctrl, "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
        }
        for (const char* c : {"CODIGO_CLIENTE", "CODIGO_CLIENTE_FORNECEDOR"})
            n.FieldByName(c).SetValue(q.FieldByName("CODIGO_CLIENTE").Value());
        for (const char* c : {"RAZAO_SOCIAL_CLIENTE", "NOME_CLIENTE_FORNECEDOR"})
            n.FieldByName(c).SetValue(q.FieldByName("RAZAO_SOCIAL").Value());
        n.FieldByName("UF_CLIENTE_FORNECEDOR").SetValue(q.FieldByName("UF").Value());
        n.FieldByName("CGC_CLIENTE").SetValue(q.FieldByName("CGC").Value());
        n.FieldByName("ID_ENTIDADE").SetValue(q.FieldByName("ID_ENTIDADE").Value());
        vIDEntidade = q.FieldByName("ID_ENTIDADE").Value();
    }
    // Runs after a miss too: the customer code is then null, no property matches, and the property
    // fields are closed.
    VerificaPropriedadeRural();
}

void TF_Nota_Entrada_Detalhe_Novo::PesquisaFornecedorPorCNPJ(const std::string& cnpj, rtl::Variant& codigo,
                                                             rtl::Variant& uf, rtl::Variant& nome) {
    // The three results start as null, so a dialog closed without a choice gives the caller a null
    // code to test.
    codigo = rtl::Variant();
    uf = rtl::Variant();
    nome = rtl::Variant();
    // The dialog takes a statement text: the CNPJ goes in as one literal, its quotes doubled.
    const rtl::Variant escolhido = F_PesquisaGlobal5->Open(
        "SELECT /*PRG #1754*/ F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\", E.ENDERECO "
        "\"Endereço\", F.UF \"UF\" FROM KORVA_MAT.FORNECEDOR F LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = "
        "F.ID_ENTIDADE WHERE F.CGC = '" +
            rtl::StringReplace(cnpj, "'", "''", rtl::rfReplaceAll) + "'",
        1, 2, 3, pgWordSearch, "");
    if (escolhido.IsNullOrEmpty()) return;
    codigo = escolhido;
    // The dialog hands back only the supplier's code, so state and name are read from the register
    // by that code.
    uf = BuscaValorCampo("KORVA_MAT.FORNECEDOR", "UF", "CODIGO_FORNECEDOR", "", escolhido);
    nome = BuscaValorCampo("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", escolhido);
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaPropriedadeRural() {
    bool tem = false;
    // A supplier is checked through the grouped query, where a row can exist without a property,
    // so the column itself is tested. For a customer the query lists the properties, and one row
    // is enough.
    if (rtl::UpperCase(DBEdit1->DataField()) == "CODIGO_FORNECEDOR") {
        db::Query q("Data_Base");
        q.SQL.SetText(SqlPaisEntidade);
        q.ParamByName("CODIGO_FORNECEDOR").SetValue(MainTable->FieldByName("CODIGO_FORNECEDOR").Value());
        q.Open();
        tem = !q.IsEmpty() && !q.FieldByName("PROPRIEDADE_RURAL").IsNull();
    } else {
        auto q = ConsultaAberta(
            "SELECT /*PRG #6753*/ p.* from korva_ven.v_propriedade_rural p, korva_fin.cliente c\n"
            " WHERE p.id_entidade = c.id_entidade AND c.codigo_cliente = :codigo_cliente",
            {{"codigo_cliente", MainTable->FieldByName("CODIGO_CLIENTE").Value()}});
        tem = !q->IsEmpty();
    }
    HabilitaPropriedadeRural(tem);
}

void TF_Nota_Entrada_Detalhe_Novo::HabilitaPropriedadeRural(bool Habilita) {
    // Only a header being edited loses a property its party does not have.
    if (!Habilita && Editando() && !MainTable->FieldByName("ID_PROPRIEDADE_RURAL").IsNull()) {
        // Number and description are cleared together so the header never shows the name of a
        // property it no longer holds. Outside editing only the controls below change and the
        // stored property stays.
        MainTable->FieldByName("ID_PROPRIEDADE_RURAL").Clear();
        MainTable->FieldByName("DESC_PROPRIEDADE_RURAL").Clear();
    }
    pnPropriedadeRural->Visible = Habilita;
    DBEdtPropriedadeRural->Enabled = Habilita;
    DBEdtPropriedadeRural->ReadOnly = !Habilita;
    b_PropriedadeRural->Enabled = Habilita;
}

void TF_Nota_Entrada_Detalhe_Novo::AjustaCamposParte() { VerificaPropriedadeRural(); }

}  // namespace korva
