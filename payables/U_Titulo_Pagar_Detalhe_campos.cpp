// The coded fields of the payable detail's header and "Documento" tab:
// each search button's dialog (F3 in its edit clicks it) and each edit's
// exit check, which fills the shown name and refuses what the user may not
// use; the two due-date exits, the clean-up of the payable's number, the
// payee with its account and document mask, and "Cotação Dia".
//
// A check that acts "in edit" does nothing while the payable is browsed; a
// refused exit shows its message, puts the focus back and abandons silently.
#include <string>
#include <utility>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// The first search dialog on a statement; the chosen row's column `resultado`.
rtl::Variant Pesquisa(const std::string& sql, int resultado, bool palavra) {
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(sql);
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}

// The companies the user may work for.
const char* const kEmpresas =
    "SELECT /*PRG #4044*/ E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\"\n"
    "  FROM KORVA_FIS.EMPRESA E\n"
    " WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)";

// What a payable's number may not carry: signs become a full stop, accented
// vowels their plain letter (Ç and Ñ stay).
const std::pair<const char*, const char*> kTrocasNumero[] = {
    {"$", "."}, {"@", "."}, {"^", "."}, {"`", "."}, {"~", "."}, {"ª", "."}, {"´", "."}, {"º", "."},
    {"À", "A"}, {"Á", "A"}, {"Â", "A"}, {"Ã", "A"}, {"Ä", "A"}, {"È", "E"}, {"É", "E"}, {"Ê", "E"},
    {"Ë", "E"}, {"Ì", "I"}, {"Í", "I"}, {"Î", "I"}, {"Ï", "I"}, {"Ò", "O"}, {"Ó", "O"}, {"Ô", "O"},
    {"Õ", "O"}, {"Ö", "O"}, {"Ù", "U"}, {"Ú", "U"}, {"Û", "U"}, {"Ü", "U"}, {"à", "a"}, {"á", "a"},
    {"â", "a"}, {"ã", "a"}, {"ä", "a"}, {"è", "e"}, {"é", "e"}, {"ê", "e"}, {"ë", "e"}, {"ì", "i"},
    {"í", "i"}, {"î", "i"}, {"ï", "i"}, {"ò", "o"}, {"ó", "o"}, {"ô", "o"}, {"õ", "o"}, {"ö", "o"},
    {"ù", "u"}, {"ú", "u"}, {"û", "u"}, {"ü", "u"},
};

}  // namespace

std::string TF_Titulo_Pagar_Detalhe::LimpaNumeroTitulo(const std::string& numero) {
    std::string limpo;
    for (size_t i = 0; i < numero.size();) {
        bool trocou = false;
        for (const auto& [de, para] : kTrocasNumero) {
            const size_t n = std::char_traits<char>::length(de);
            if (numero.compare(i, n, de) == 0) {
                limpo += para;
                i += n;
                trocou = true;
                break;
            }
        }
        if (!trocou) limpo += numero[i++];
    }
    return limpo;
}

void TF_Titulo_Pagar_Detalhe::LigaCampos() {
    struct Ligacao {
        ui::DBEdit* campo;
        ui::SpeedButton* botao;
        void (TF_Titulo_Pagar_Detalhe::*pesquisa)(ui::Component*);
        void (TF_Titulo_Pagar_Detalhe::*saida)(ui::Component*);
    };
    using T = TF_Titulo_Pagar_Detalhe;
    const Ligacao ligacoes[] = {
        {DBEdit20, b_Empresa, &T::b_EmpresaClick, &T::DBEdit20Exit},
        {DBEdit13, B_Local, &T::B_LocalClick, &T::DBEdit13Exit},
        {DBEdit15, B_Especie, &T::B_EspecieClick, &T::DBEdit15Exit},
        {DBEdit2, b_Fornecedor, &T::b_FornecedorClick, &T::DBEdit2Exit},
        {DBEdit10, b_Banco, &T::b_BancoClick, &T::DBEdit10Exit},
        {DBEdit4, b_indice, &T::b_indiceClick, &T::DBEdit4Exit},
        {DBEdit18, B_Contrato, &T::B_ContratoClick, &T::DBEdit18Exit},
        {dbdtDocumento, b_Matricula, &T::b_MatriculaClick, nullptr},
        {edtFavorecido, btnFavorecido, &T::btnFavorecidoClick, &T::edtFavorecidoExit},
        {edtOrdemExp, btnOrdemVenda, &T::btnOrdemVendaClick, &T::edtOrdemExpExit},
    };
    for (const Ligacao& l : ligacoes) {
        // F3 clicks the button; a disabled button does nothing.
        l.campo->SearchButton = l.botao;
        auto pesquisa = l.pesquisa;
        l.botao->OnClick = [this, pesquisa](ui::Component* s) { (this->*pesquisa)(s); };
        if (auto saida = l.saida) l.campo->OnExit = [this, saida](ui::Component* s) { (this->*saida)(s); };
    }
    DBDateEdit2->OnExit = [this](ui::Component* s) { DBDateEdit2Exit(s); };
    DBDateEdit3->OnExit = [this](ui::Component* s) { DBDateEdit3Exit(s); };
    DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
}

// Writes the chosen value into the column (the payable put into edit) and,
// when asked, runs the edit's exit check at once.
void TF_Titulo_Pagar_Detalhe::Escolhido(ui::Control* campo, const char* coluna, const rtl::Variant& valor,
                                        void (TF_Titulo_Pagar_Detalhe::*saida)(ui::Component*)) {
    if (valor.IsNullOrEmpty()) return;
    if (!EmEdicao()) MainTable->Edit();
    MainTable->FieldByName(coluna).SetValue(valor);
    if (saida) (this->*saida)(campo);
}

// The word-search dialog on the statement from the edit (result, default
// field and default operator as given), its choice taken as above.
void TF_Titulo_Pagar_Detalhe::Pesquisa5(ui::DBEdit* campo, const char* coluna, const std::string& sql, int resultado,
                                        int padrao, int operador, void (TF_Titulo_Pagar_Detalhe::*saida)(ui::Component*)) {
    if (campo->CanFocus()) campo->SetFocus();
    Escolhido(campo, coluna, F_PesquisaGlobal5->Open(sql, resultado, padrao, operador, pgWordSearch, ""), saida);
}

// ---- companies

void TF_Titulo_Pagar_Detalhe::VerificaEmpresaPermitida(int empresa, ui::Control* campo) {
    const rtl::Variant achada = ValorConsulta(
        "SELECT /*PRG #4044*/ CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :empresa",
        {{"empresa", empresa}});
    if (achada.IsNullOrEmpty()) Recusa("Empresa não permitida!", ui::MsgDlgType::mtError, campo);
}

namespace {
rtl::Variant RazaoEmpresa(const rtl::Variant& empresa) {
    return BuscaValorCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", empresa);
}
int NumeroDigitado(ui::DBEdit* e) {
    const std::string texto = rtl::Trim(e->Text());
    try {
        return static_cast<int>(rtl::StrToFloat(texto));
    } catch (const std::exception&) {
        return -1;  // no company has it
    }
}
}  // namespace

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick(ui::Component*) {
    Pesquisa5(DBEdit20, "CODIGO_EMPRESA", kEmpresas, 1, 2, 1, &TF_Titulo_Pagar_Detalhe::DBEdit20Exit);
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick(ui::Component*) {
    Pesquisa5(DBEdit13, "CODIGO_EMPRESA_LOCAL", kEmpresas, 1, 2, 1, &TF_Titulo_Pagar_Detalhe::DBEdit13Exit);
}

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit(ui::Component*) {
    if (!EmEdicao() || rtl::Trim(DBEdit20->Text()).empty()) return;
    VerificaEmpresaPermitida(NumeroDigitado(DBEdit20), DBEdit20);
    AplicaLocalCobranca();
    MainTable->FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(RazaoEmpresa(MainTable->FieldByName("CODIGO_EMPRESA").Value()));
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit(ui::Component*) {
    if (!EmEdicao() || rtl::Trim(DBEdit13->Text()).empty()) return;
    VerificaEmpresaPermitida(NumeroDigitado(DBEdit13), DBEdit13);
    MainTable->FieldByName("RAZAO_SOCIAL_LOCAL")
        .SetValue(RazaoEmpresa(MainTable->FieldByName("CODIGO_EMPRESA_LOCAL").Value()));
}

// ---- species

void TF_Titulo_Pagar_Detalhe::B_EspecieClick(ui::Component*) {
    if (DBEdit15->CanFocus()) DBEdit15->SetFocus();
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(
        "SELECT /*PRG #4044*/ E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\"\n"
        "  FROM KORVA_FIN.ESPECIE_TITULO E\n"
        " WHERE EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO EU\n"
        "                WHERE EU.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :usuario)\n"
        " ORDER BY E.DESCRICAO");
    F_PesquisaGlobal->Query->ParamByName("usuario").Value = rtl::UpperCase(rtl::Trim(UsuarioBanco()));
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    Escolhido(DBEdit15, "CODIGO_ESPECIE", F_PesquisaGlobal->Open(), &TF_Titulo_Pagar_Detalhe::DBEdit15Exit);
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit(ui::Component*) {
    if (!EmEdicao() || rtl::Trim(DBEdit15->Text()).empty()) return;
    const std::string descricao = Texto(ValorConsulta(
        "SELECT /*PRG #4044*/ E.DESCRICAO FROM KORVA_FIN.ESPECIE_TITULO E\n"
        " WHERE E.CODIGO_ESPECIE = :codigo\n"
        "   AND EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO EU\n"
        "                WHERE EU.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :usuario)",
        {{"codigo", MainTable->FieldByName("CODIGO_ESPECIE").Value()},
         {"usuario", rtl::UpperCase(rtl::Trim(UsuarioBanco()))}}));
    if (rtl::Trim(descricao).empty()) {
        ui::MessageDlg("Espécie de título não permitida para o usuário! Por favor, verifique!",
                       ui::MsgDlgType::mtInformation, ui::mbOK);
        MainTable->FieldByName("CODIGO_ESPECIE").Clear();
        MainTable->FieldByName("DESCRICAO_ESPECIE_TITULO").Clear();
        Recusa(std::string(), ui::MsgDlgType::mtInformation, DBEdit15);
    }
    MainTable->FieldByName("DESCRICAO_ESPECIE_TITULO").SetAsString(descricao);
}

// ---- supplier

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick(ui::Component*) {
    Pesquisa5(DBEdit2, "CODIGO_FORNECEDOR",
              "SELECT /*PRG #4044*/ F.RAZAO_SOCIAL \"Nome\", F.CODIGO_FORNECEDOR \"Código\",\n"
              "       F.CGC \"CNPJ\", F.NOME_FANTASIA \"Nome Fantasia\"\n"
              "  FROM KORVA_MAT.FORNECEDOR F\n"
              "  JOIN KORVA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
              " WHERE F.SITUACAO = 'A'",
              2, 1, 1, &TF_Titulo_Pagar_Detalhe::DBEdit2Exit);
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit(ui::Component*) {
    if (!EmEdicao() || rtl::Trim(DBEdit2->Text()).empty()) return;
    auto q = ConsultaAberta(
        "SELECT /*PRG #4044*/ CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, KORVA_MAT.SITUACAO_FORNECEDOR(CODIGO_FORNECEDOR)"
        " SITUACAO,\n"
        "       TIPO_PESSOA, ID_ENTIDADE\n"
        "  FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :codigo AND SITUACAO = 'A'",
        {{"codigo", MainTable->FieldByName("CODIGO_FORNECEDOR").Value()}});
    db::Query& t = *MainTable;
    if (q->IsEmpty()) {
        t.FieldByName("RAZAO_SOCIAL_FORNECEDOR").Clear();
        return;
    }
    t.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetValue(q->FieldByName("RAZAO_SOCIAL").Value());
    t.FieldByName("CGC_FORNECEDOR").SetValue(q->FieldByName("CGC").Value());
    t.FieldByName("TIPO_PESSOA_FORNECEDOR").SetValue(q->FieldByName("TIPO_PESSOA").Value());
    if (!q->FieldByName("ID_ENTIDADE").IsNull() && EntidadeAtiva(q->FieldByName("ID_ENTIDADE").AsFloat()) == 0)
        Recusa("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
               ui::MsgDlgType::mtError, DBEdit2);
    if (Texto(q->FieldByName("SITUACAO")) == "B")
        Recusa("Não é possível realizar esta operação com um fornecedor bloqueado", ui::MsgDlgType::mtWarning,
               "Fornecedor bloqueado", DBEdit2);
}

// ---- bank and currency

void TF_Titulo_Pagar_Detalhe::b_BancoClick(ui::Component*) {
    if (DBEdit10->CanFocus()) DBEdit10->SetFocus();
    Escolhido(DBEdit10, "CODIGO_BANCO",
              Pesquisa("SELECT /*PRG #4044*/ NOME \"Banco\", CODIGO_BANCO \"Código\"\n"
                       "  FROM KORVA_FIN.BANCO\n"
                       " WHERE nome like :wordsearch\n"
                       " ORDER BY NOME",
                       2, true),
              &TF_Titulo_Pagar_Detalhe::DBEdit10Exit);
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit(ui::Component*) {
    if (!EmEdicao() || rtl::Trim(DBEdit10->Text()).empty()) return;
    MainTable->FieldByName("NOME_BANCO")
        .SetValue(BuscaValorCampo("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", "",
                                  MainTable->FieldByName("CODIGO_BANCO").Value()));
}

void TF_Titulo_Pagar_Detalhe::b_indiceClick(ui::Component*) {
    if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
    Escolhido(DBEdit4, "CODIGO_INDICE",
              Pesquisa("SELECT /*PRG #4044*/ DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\"\n"
                       "  FROM KORVA_FIN.INDICE ORDER BY DESCRICAO",
                       2, false),
              &TF_Titulo_Pagar_Detalhe::DBEdit4Exit);
}

void TF_Titulo_Pagar_Detalhe::DBEdit4Exit(ui::Component*) {
    db::Query& t = *MainTable;
    if (EmEdicao()) {
        if (!rtl::Trim(DBEdit4->Text()).empty()) {
            t.FieldByName("DESCRICAO_INDICE")
                .SetValue(BuscaValorCampo("KORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "",
                                          t.FieldByName("CODIGO_INDICE").Value()));
        } else {
            // A warning only: the user may still leave the field.
            ui::MessageDlg("Moeda Inválida", ui::MsgDlgType::mtWarning, ui::mbOK);
            if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
        }
        const std::string formato = t.FieldByName("VALOR").DisplayFormat;
        for (const char* campo : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            t.FieldByName(campo).DisplayFormat = formato;
    }
    // "Cotação Dia": today's rate of a currency other than the national and the first foreign one.
    const rtl::Variant indice = t.FieldByName("CODIGO_INDICE").Value();
    const std::string codigo = indice.IsNullOrEmpty() ? std::string() : Texto(t.FieldByName("CODIGO_INDICE"));
    const bool cotacao = !codigo.empty() && codigo != Texto(BuscaConfiguracao("MOEDA_NACIONAL")) &&
                         codigo != Texto(BuscaConfiguracao("MOEDA_ESTRANGEIRA1"));
    if (cotacao && EmEdicao())
        t.FieldByName("COTACAO_DIA")
            .SetValue(ValorConsulta("SELECT /*PRG #4044*/ TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') || ' - ' ||"
                                    " TO_CHAR(KORVA_FIN.VALOR_INDICE(:indice, TRUNC(SYSDATE)), 'FM9990D000') FROM DUAL",
                                    {{"indice", indice}}));
    Label45->Visible = cotacao;
    DBText28->Visible = cotacao;
    // The exchange and currency panels for the new currency.
    const bool estrangeira = !codigo.empty() && codigo != Texto(BuscaConfiguracao("MOEDA_NACIONAL"));
    ExibePaineisMoeda(estrangeira);
    if (estrangeira) lbMoedaEstrangeira->Caption = CifraMoeda(indice);
    AtualizaPainelFechamentoCambio();
}

// ---- contract and enrolment

void TF_Titulo_Pagar_Detalhe::B_ContratoClick(ui::Component*) {
    F_PesquisaGlobal5->Parametros = {{"fornecedor", MainTable->FieldByName("CODIGO_FORNECEDOR").Value()}};
    Pesquisa5(DBEdit18, "ID_CONTRATO",
                  "SELECT /*PRG #4044*/ C.CODIGO_EMPRESA \"Empresa\", C.ID_CONTRATO \"Contrato\",\n"
                  "       F.RAZAO_SOCIAL \"Fornecedor\", C.DATA \"Emissão\", C.DATA_VENCIMENTO \"Vencimento\",\n"
                  "       C.VALOR \"Valor\"\n"
                  "  FROM KORVA_FIN.CONTRATO C\n"
                  "  JOIN KORVA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO\n"
                  "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NVL(C.CODIGO_FORNECEDOR,"
                  " TC.CODIGO_FORNECEDOR_TIT)\n"
                  " WHERE TC.TIPO IN ('FO', 'DP', 'CG')\n"
                  "   AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :fornecedor)\n"
                  " ORDER BY C.ID_CONTRATO",
              2, 1, 1, nullptr);
}

void TF_Titulo_Pagar_Detalhe::DBEdit18Exit(ui::Component*) {
    if (RG_Origem->Value() != "T" || rtl::Trim(DBEdit18->Text()).empty()) return;
    const rtl::Variant contrato = ValorConsulta(
        "SELECT /*PRG #4044*/ C.ID_CONTRATO FROM KORVA_FIN.CONTRATO C\n"
        "  JOIN KORVA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO\n"
        " WHERE C.ID_CONTRATO = :p_id_contrato AND TC.TIPO IN ('FO', 'DP', 'CG')\n"
        "   AND NVL(C.CODIGO_FORNECEDOR, :p_fornecedor) = :p_fornecedor",
        {{"p_id_contrato", MainTable->FieldByName("ID_CONTRATO").Value()},
         {"p_fornecedor", MainTable->FieldByName("CODIGO_FORNECEDOR").Value()}});
    if (contrato.IsNullOrEmpty())
        Recusa("Este contrato não pertence a este fornecedor !", ui::MsgDlgType::mtWarning, DBEdit18);
}

void TF_Titulo_Pagar_Detalhe::b_MatriculaClick(ui::Component*) {
    if (!b_Matricula->Enabled()) return;
    if (dbdtDocumento->CanFocus()) dbdtDocumento->SetFocus();
    F_PesquisaGlobal5->Parametros = {{"empresa", MainTable->FieldByName("CODIGO_EMPRESA").Value()}};
    const rtl::Variant matricula = F_PesquisaGlobal5->Open(
        "SELECT /*PRG #4044*/ M.ID_MATRICULA \"Matricula\", M.ANO \"Ano\", P.ID_PESSOA \"Código\", P.NOME \"Aluno\",\n"
        "       M.SITUACAO \"Situação\"\n"
        "  FROM korva_acad.MATRICULA M\n"
        "  JOIN korva_acad.PESSOA P ON P.ID_PESSOA = M.ID_PESSOA_MATRICULADA\n"
        "  JOIN korva_acad.SERIE S ON S.ID_SERIE = M.ID_SERIE\n"
        "  JOIN korva_acad.CURSO C ON C.ID_CURSO = S.ID_CURSO\n"
        " WHERE C.CODIGO_EMPRESA = :empresa\n"
        " ORDER BY P.NOME, M.ANO",
        1, 1, 1, pgWordSearch, "");
    if (!matricula.IsNullOrEmpty()) Escolhido(dbdtDocumento, "DOCUMENTO", rtl::Variant(matricula.AsString()), nullptr);
}

// ---- payee

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick(ui::Component*) {
    if (!btnFavorecido->Enabled()) return;
    const rtl::Variant fornecedor = MainTable->FieldByName("CODIGO_FORNECEDOR").Value();
    if (fornecedor.IsNullOrEmpty() || Numero(fornecedor) == 0)
        Recusa("Informe o Fornecedor!", ui::MsgDlgType::mtError, DBEdit2);
    F_PesquisaGlobal5->Parametros = {{"fornecedor", fornecedor}};
    Pesquisa5(edtFavorecido, "CODIGO_FAVORECIDO",
                  "SELECT /*PRG #4044*/ F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\",\n"
                  "       CCE.CONTA || '-' || CCE.DIGITO_CONTA \"Conta\",\n"
                  "       CCE.AGENCIA || '-' || CCE.DIGITO_AGENCIA \"Agência\", F.CGC \"CNPJ\"\n"
                  "  FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
                  "  JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO\n"
                  "  JOIN KORVA_MAT.FORNECEDOR F2 ON F2.ID_ENTIDADE = CCE.ID_ENTIDADE\n"
                  " WHERE F2.CODIGO_FORNECEDOR = :fornecedor",
              1, 2, 3, &TF_Titulo_Pagar_Detalhe::edtFavorecidoExit);
}

void TF_Titulo_Pagar_Detalhe::MascaraFavorecido(const std::string& tipoPessoa) {
    lblCNPJ->Caption = tipoPessoa == "J" ? "CNPJ" : "CPF";
    const rtl::Variant mascara = ValorConsulta(
        "SELECT /*PRG #4044*/ DECODE(:TIPO_ENTIDADE, 'J', MASCARA_CNPJ, 'F', MASCARA_CPF) FROM KORVA.CONFIG_KORVA",
        {{"TIPO_ENTIDADE", tipoPessoa}});
    if (db::Field* f = MainTable->FindField("CGC_FAVORECIDO")) f->EditMask = Texto(mascara);
}

void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit(ui::Component*) {
    db::Query& t = *MainTable;
    if (t.FieldByName("CODIGO_FAVORECIDO").IsNull() || Numero(t.FieldByName("CODIGO_FAVORECIDO")) == 0) return;
    const auto q = ConsultaAberta(
        "SELECT /*PRG #4044*/ F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, TO_CHAR(CCE.CODIGO_BANCO)"
        " CODIGO_BANCO,\n"
        "       CCE.AGENCIA, CCE.DIGITO_AGENCIA, CCE.CONTA, CCE.DIGITO_CONTA, B.NOME NOME_BANCO,\n"
        "       CCE.TIPO_PESSOA TIPO_PESSOA_FAVORECIDO\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE, KORVA_MAT.FORNECEDOR F, KORVA_MAT.FORNECEDOR F2,"
        " KORVA_FIN.BANCO B\n"
        " WHERE CCE.CODIGO_BANCO = B.CODIGO_BANCO\n"
        "   AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE\n"
        "   AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE\n"
        "   AND F.CODIGO_FORNECEDOR = :favorecido\n"
        "   AND F2.CODIGO_FORNECEDOR = :fornecedor",
        {{"favorecido", t.FieldByName("CODIGO_FAVORECIDO").Value()},
         {"fornecedor", t.FieldByName("CODIGO_FORNECEDOR").Value()}});
    if (!EmEdicao()) t.Edit();
    if (q->IsEmpty()) {
        for (const char* campo : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV",
                                  "CONTA_CORRENTE_FAV"})
            t.FieldByName(campo).Clear();
        Recusa("Favorecido inválido, ou não ativo no Sistema!", ui::MsgDlgType::mtWarning, edtFavorecido);
    }
    auto texto = [&q](const char* campo) { return Texto(q->FieldByName(campo)); };
    t.FieldByName("RAZAO_FAVORECIDO").SetAsString(texto("RAZAO_SOCIAL"));
    t.FieldByName("CGC_FAVORECIDO").SetAsString(texto("CGC"));
    t.FieldByName("BANCO_FAV").SetAsString(texto("CODIGO_BANCO") + "-" + texto("NOME_BANCO"));
    t.FieldByName("CODIGO_AGENCIA_FAV").SetAsString(texto("AGENCIA") + "-" + texto("DIGITO_AGENCIA"));
    t.FieldByName("CONTA_CORRENTE_FAV").SetAsString(texto("CONTA") + "-" + texto("DIGITO_CONTA"));
    t.FieldByName("CODIGO_BANCO_FAVORECIDO_CCE").SetAsString(texto("CODIGO_BANCO"));
    t.FieldByName("TIPO_PESSOA_FAVORECIDO_CCE").SetAsString(texto("TIPO_PESSOA_FAVORECIDO"));
    t.FieldByName("AGENCIA_FAVORECIDO_CCE").SetAsString(texto("AGENCIA"));
    t.FieldByName("DIGITO_AGENCIA_CCE").SetAsString(texto("DIGITO_AGENCIA"));
    t.FieldByName("CONTA_FAVORECIDO_CCE").SetAsString(texto("CONTA"));
    t.FieldByName("DIGITO_CONTA_FAVORECIDO_CCE").SetAsString(texto("DIGITO_CONTA"));
    MascaraFavorecido(texto("TIPO_PESSOA_FAVORECIDO"));
}

// ---- sales order

void TF_Titulo_Pagar_Detalhe::btnOrdemVendaClick(ui::Component*) {
    if (!btnOrdemVenda->Enabled()) return;
    Pesquisa5(edtOrdemExp, "ID_ORDEM_VENDA",
              "SELECT /*PRG #7801*/ DESCRICAO \"Descrição\", ID_ORDEM_VENDA \"Nº Orden de Venda\",\n"
              "       NUMERO_REFERENCIA_FRIGORIFICO \"N° Ref. Frigorífico\",\n"
              "       NUMERO_REFERENCIA_CLIENTE \"N° Ref. Cliente\"\n"
              "  FROM KORVA_VEN.ORDEM_VENDA",
              2, 1, 1, &TF_Titulo_Pagar_Detalhe::edtOrdemExpExit);
}

void TF_Titulo_Pagar_Detalhe::edtOrdemExpExit(ui::Component*) {
    const std::string texto = rtl::Trim(edtOrdemExp->Text());
    rtl::Variant descricao;
    if (!texto.empty() && rtl::OnlyDigits(texto) == texto)
        descricao = ValorConsulta("SELECT /*PRG #7801*/ DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = :id",
                                  {{"id", rtl::Variant(rtl::StrToFloat(texto))}});
    lblOrdemVenda->Caption = Texto(descricao);
}

// ---- dates and number

void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit(ui::Component*) {
    const EditorNotaTitulos& editor = EditorNotaEntrada();
    const bool adiciona = editor.flag && *editor.flag == "Adiciona";
    if (!Inserindo() && !adiciona && aprovacao) return;
    db::Query& t = *MainTable;
    if (!DBDateEdit3->CanFocus() || !t.FieldByName("DATA_VENCIMENTO").IsNull() ||
        t.FieldByName("DATA_VENCIMENTO_ORIGINAL").IsNull())
        return;
    if (!EmEdicao()) t.Edit();
    t.FieldByName("DATA_VENCIMENTO").SetValue(t.FieldByName("DATA_VENCIMENTO_ORIGINAL").Value());
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit(ui::Component*) {
    db::Query& t = *MainTable;
    if (t.FieldByName("DATA_VENCIMENTO").IsNull())
        Recusa("Atenção! Informe a data de vencimento! ", ui::MsgDlgType::mtInformation, DBDateEdit3);
    if (!t.FieldByName("DATA_DESCONTO").IsNull() &&
        static_cast<long long>(t.FieldByName("DATA_VENCIMENTO").AsFloat()) <
            static_cast<long long>(t.FieldByName("DATA_DESCONTO").AsFloat())) {
        ui::MessageDlg("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!",
                       ui::MsgDlgType::mtInformation, ui::mbOK);
        if (EmEdicao()) t.FieldByName("DATA_DESCONTO").Clear();
        if (DBDateEdit4->CanFocus()) DBDateEdit4->SetFocus();
    }
}

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit(ui::Component*) {
    if (!EmEdicao()) return;
    MainTable->FieldByName("NUMERO_TITULO").SetAsString(LimpaNumeroTitulo(DBEdit1->Text()));
}

}  // namespace korva
