// The payment instructions of a payable: its rows with the payee's bank
// data completed from the supplier, the banks' names, the payable's totals
// and the typed line in blocks; the totals that count against the net
// amount; a new row's defaults; the rules a row must pass before it is
// stored (per modality bank and modality: the PIX key and QR-code forms,
// the slip checks, the payee's document) and the part of the payable no
// instruction covers yet (VALOR_CARTEIRA).
//
// The rules are dataset handlers: they hold whichever dialog posts a row.
// A rule's failure shows its message and refuses the post, so the row
// stays in the editor with the user's values.
#include <cmath>
#include <initializer_list>
#include <string>

#include "banking/pix/pixBrCode.h"
#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// The columns of a stored instruction row, written by its insert and modify.
const char* const kColunas[] = {
    "ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "VALOR", "MODALIDADE_PAGAMENTO", "DESCRICAO_MODALIDADE",
    "CODIGO_BANCO_MODALIDADE", "CODIGO_BANCO", "CODIGO_EMPRESA_LOCAL", "CODIGO_FILIAL", "CODIGO_INDICE", "MOEDA",
    "INDICATIVO_FORMA_PAGAMENTO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "FINALIDADE_DOC", "TIPO_DOCUMENTO",
    "INSTRUCAO", "CAMPO_LIVRE", "CODIGO_COMPENSACAO", "HORA_CONSULTA_SALDO", "RAZAO_SOCIAL_FAVORECIDO",
    "TIPO_PESSOA_FAVORECIDO", "CNPJ_CPF_FAVORECIDO", "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR",
    "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_CONTA", "TIPO_CHAVE",
    "CHAVE_PIX", "PIX_QRCODE", "CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BOLETO", "ID_TIPO_CODBAR",
    "DIGITO_CODIGO_BARRA", "NOSSO_NUMERO", "CARTEIRA", "VALOR_DOCUMENTO", "FATOR_VENCIMENTO",
    "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO", "CODIGO_RASTREAMENTO", "RECONHECIMENTO_DIVIDA",
    "CODIGO_MOTIVO_ALEGACAO", "RAZAO_SOCIAL_PAGADOR", "TIPO_PESSOA_PAGADOR", "CNPJ_CPF_PAGADOR",
    "RAZAO_SOCIAL_SACADOR", "TIPO_PESSOA_SACADOR", "CNPJ_CPF_SACADOR", "ID_PARAMETRO_PAGAMENTO_INSS",
    "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE", "NOME_CONTRIBUINTE", "CODIGO_RECEITA_TRIBUTO",
    "NUMERO_REFERENCIA_TRIBUTO", "CODIGO_DIVIDA_ATIVA", "INSCRICAO_ESTADUAL", "NUMERO_PARCELA_NOTIFICACAO",
    "EXERCICIO", "RENAVAM", "NOVO_RENAVAM", "UNIDADE_FEDERATIVA", "CODIGO_MUNICIPIO", "PLACA",
    "VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL",
    "DIGITO_LACRE_CONECT_SOCIAL", "VALOR_HONORARIO", "VALOR_OUTRAS_ENTIDADES",
};

// The payee's bank data the row lacks: the supplier's record first, then an
// active account of the supplier's entity.
struct Preenchida {
    const char* coluna;
    const char* fornecedor;
    const char* conta;  // of the entity's account; none for the PIX and person columns
};
const Preenchida kPreenchidas[] = {
    {"CODIGO_BANCO_FORNECEDOR", "F.CODIGO_BANCO", "CCE.CODIGO_BANCO"},
    {"CODIGO_AGENCIA_FORNECEDOR", "F.CODIGO_AGENCIA", "CCE.AGENCIA"},
    {"DIGITO_AGENCIA_FORNECEDOR", "F.DIGITO_AGENCIA", "CCE.DIGITO_AGENCIA"},
    {"CONTA_CORRENTE_FORNECEDOR", "F.CONTA_CORRENTE_FORNECEDOR", "CCE.CONTA"},
    {"DIGITO_CONTA_FORNECEDOR", "F.DIGITO_CONTA_CORRENTE", "CCE.DIGITO_CONTA"},
    {"TIPO_PESSOA_FAVORECIDO", "F.TIPO_PESSOA", nullptr},
    {"TIPO_CHAVE", "F.TIPO_CHAVE", nullptr},
    {"CHAVE_PIX", "F.CHAVE_PIX", nullptr},
};

// The sum of the payable's rows whose electronic-payment item came back with `retorno`.
std::string SomaRetorno(const char* retorno) {
    return std::string(
               "NVL((SELECT SUM(M2.VALOR) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
               "      WHERE M2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
               "        AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
               "                     WHERE I.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE"
               " AND I.RETORNO = '") +
           retorno + "')), 0)";
}
const char* const kLancado =
    "NVL((SELECT SUM(M2.VALOR) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
    "      WHERE M2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR), 0)";

std::string SelecaoLinhas() {
    std::string sql = "SELECT /*PRG #4044*/ ";
    for (const char* c : kColunas) {
        bool preenchida = false;
        for (const Preenchida& p : kPreenchidas)
            if (std::string(p.coluna) == c) {
                sql += std::string("NVL(M.") + c + ", " +
                       (p.conta ? std::string("NVL(") + p.fornecedor + ", " + p.conta + ")" : std::string(p.fornecedor)) +
                       ") " + c + ",\n       ";
                preenchida = true;
            }
        if (!preenchida) sql += std::string("M.") + c + ",\n       ";
    }
    sql +=
        "(SELECT B.NOME FROM KORVA_FIN.BANCO B\n"
        "  WHERE B.CODIGO_BANCO = NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, CCE.CODIGO_BANCO))) BANCO_CREDITO,\n"
        "       BM.NOME BANCO_MODALIDADE, BM.LEIAUTE_PAGFOR,\n"
        "       P.CODIGO CODIGO_PARAMETRO_PAG_INSS, SUBSTR(P.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,\n"
        "       " + std::string(kLancado) + " VALOR_TOTAL_LANCADO,\n"
        "       " + SomaRetorno("O") + " VALOR_TOTAL_LIQUIDADO,\n"
        "       " + SomaRetorno("R") + " VALOR_TOTAL_REJEITADO,\n"
        "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,\n"
        "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,\n"
        "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,\n"
        "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4\n"
        "  FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
        "    ON CCE.ID_CONTA_CORRENTE_ENTIDADE = (SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE)\n"
        "                                           FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C2\n"
        "                                          WHERE C2.ID_ENTIDADE = F.ID_ENTIDADE AND C2.ATIVA = 1)\n"
        "  LEFT JOIN KORVA_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE\n"
        "  LEFT JOIN KORVA_RH.PARAMETRO_PAGAMENTO_INSS P ON P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS\n"
        " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        " ORDER BY M.ID_TITULO_PAGAR_MODALIDADE";
    return sql;
}

// One identical row per instruction row: what the live instructions cover
// and what of it is settled already.
const std::string kTotal =
    "SELECT /*PRG #4044*/ " + std::string(kLancado) + " - " + SomaRetorno("R") +
    " VALOR_TOTAL,\n"
    "       NVL((SELECT SUM(M3.VALOR) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M3\n"
    "             WHERE M3.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
    "               AND EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO PT\n"
    "                            WHERE PT.ID_TITULO_PAGAR_MODALIDADE = M3.ID_TITULO_PAGAR_MODALIDADE)), 0)"
    " VALOR_MODALIDADE_BAIXADA\n"
    "  FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M\n"
    " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR";

bool Vazio(db::Field& f) { return f.IsNull() || rtl::Trim(f.AsString()).empty(); }
std::string Valor(db::Dataset& d, const char* campo) { return Texto(d.FieldByName(campo)); }
// The modality's number: "05" is 5; an empty or odd code is 0.
int Forma(db::Dataset& d) {
    const std::string f = rtl::Trim(Valor(d, "MODALIDADE_PAGAMENTO"));
    return !f.empty() && rtl::OnlyDigits(f) == f ? std::stoi(f) : 0;
}
bool Entre(int v, std::initializer_list<int> lista) {
    for (int x : lista)
        if (v == x) return true;
    return false;
}
int Banco(db::Dataset& d, const char* campo) { return static_cast<int>(Numero(d.FieldByName(campo))); }
// An amount as its "0.00" text read back.
double Centavos(double v) { return rtl::StrToFloat(rtl::FormatFloat("0.00", v)); }

[[noreturn]] void Falha(const std::string& texto, ui::MsgDlgType tipo, const char* foco = nullptr) {
    ui::MessageDlg(texto, tipo, ui::mbOK);
    // The editor's control of that column takes the focus.
    if (foco && F_Titulo_Pagar_Detalhe_Modalidade)
        for (int i = 0; i < F_Titulo_Pagar_Detalhe_Modalidade->ComponentCount(); ++i)
            if (auto* e = dynamic_cast<ui::DBEdit*>(F_Titulo_Pagar_Detalhe_Modalidade->Components(i));
                e && e->DataField() == foco && e->CanFocus()) {
                e->SetFocus();
                break;
            }
    rtl::Abort();
}
void Aviso(const std::string& texto, const char* foco = nullptr) { Falha(texto, ui::MsgDlgType::mtWarning, foco); }
void Erro(const std::string& texto) { Falha(texto, ui::MsgDlgType::mtError); }

// "1" and "2" become "01" and "02".
void TipoContaDoisDigitos(db::Dataset& d) {
    const std::string t = Valor(d, "TIPO_CONTA");
    if (t == "1" || t == "2") d.FieldByName("TIPO_CONTA").SetAsString("0" + t);
}

// PIX by key (modality 45): form A at bank 237, form B at bank 341.
void RegrasPixChave(db::Dataset& d, bool formaA) {
    if (Forma(d) != 45) return;
    db::Field& tipo = d.FieldByName("TIPO_CHAVE");
    db::Field& chave = d.FieldByName("CHAVE_PIX");
    if (!Vazio(tipo) && Vazio(chave)) Aviso("O tipo de chave está marcado, necessário informar a chave pix.");
    auto formatos = [&] {
        if (Texto(tipo) == "02" && Texto(chave).find('@') == std::string::npos)
            Erro("O padrão do Tipo Chave E-mail está incorreto\nFavor verificar.");
        const size_t n = rtl::Length(rtl::Trim(Texto(chave)));
        if (Texto(tipo) == "03" && n != 14 && n != 11)
            Erro("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.");
    };
    if (formaA) {
        formatos();
        TipoContaDoisDigitos(d);
        if (Vazio(tipo) || Vazio(chave) || Vazio(d.FieldByName("TIPO_CONTA")) || Vazio(d.FieldByName("FINALIDADE_DOC")))
            Aviso("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a "
                  "modalidade 45.\nFavor Verificar!");
    } else {
        TipoContaDoisDigitos(d);
        formatos();
        if (Vazio(tipo) || Vazio(chave) || Vazio(d.FieldByName("FINALIDADE_DOC")))
            Aviso("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade 45.\n"
                  "Favor Verificar!");
    }
}

// PIX by QR code (modality 47).
void RegrasPixQrCode(db::Dataset& d, bool formaA) {
    if (Forma(d) != 47) return;
    TipoContaDoisDigitos(d);
    if (formaA) {
        if (Vazio(d.FieldByName("PIX_QRCODE")) || Vazio(d.FieldByName("TIPO_CONTA")) ||
            Vazio(d.FieldByName("FINALIDADE_DOC")))
            Aviso("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47.\n"
                  "Favor Verificar!");
    } else if (Vazio(d.FieldByName("PIX_QRCODE")) || Vazio(d.FieldByName("FINALIDADE_DOC"))) {
        Aviso("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\nFavor Verificar!");
    }
}

bool SemData(db::Field& f) { return f.IsNull() || f.AsFloat() == 0; }

// A slip paid by its bar code needs the code and both dates.
void RegrasBoleto(db::Dataset& d) {
    if (Valor(d, "MODALIDADE_PAGAMENTO") != "11") return;
    if (Vazio(d.FieldByName("CODIGO_BARRA_BOLETO")))
        Erro("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.");
    if (SemData(d.FieldByName("DATA_VENCIMENTO_BOLETO")))
        Erro("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique.");
    if (SemData(d.FieldByName("DATA_PAGAMENTO_BOLETO")))
        Erro("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique.");
}

void BancoDaModalidade(db::Dataset& d) {
    if (Vazio(d.FieldByName("CODIGO_BANCO")))
        d.FieldByName("CODIGO_BANCO").SetValue(d.FieldByName("CODIGO_BANCO_MODALIDADE").Value());
}

}  // namespace

void TF_Titulo_Pagar_Detalhe::ProjetaInstrucoes() {
    Q_Titulo_Modalidade->SQL.SetText(SelecaoLinhas());
    std::string lista, valores, sets;
    for (const char* c : kColunas) {
        lista += (lista.empty() ? "" : ", ") + std::string(c);
        valores += (valores.empty() ? ":" : ", :") + std::string(c);
        sets += (sets.empty() ? "" : ",\n       ") + std::string(c) + " = :" + c;
    }
    Upd_Titulo_Modalidade.InsertSQL.SetText("INSERT /*PRG #4044*/ INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (" + lista +
                                            ")\nVALUES (" + valores + ")");
    Upd_Titulo_Modalidade.ModifySQL.SetText("UPDATE /*PRG #4044*/ KORVA_FIN.TITULO_PAGAR_MODALIDADE\n   SET " + sets +
                                            "\n WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
    Upd_Titulo_Modalidade.DeleteSQL.SetText(
        "DELETE /*PRG #4044*/ FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE\n"
        " WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
    Q_Total_Modalidade->SQL.SetText(kTotal);
    Q_Titulo_Modalidade->AfterOpen = [this](db::Dataset& d) { Q_Titulo_ModalidadeAfterOpen(d); };
    Q_Titulo_Modalidade->AfterInsert = [this](db::Dataset& d) { Q_Titulo_ModalidadeAfterInsert(d); };
    Q_Titulo_Modalidade->BeforePost = [this](db::Dataset& d) { Q_Titulo_ModalidadeBeforePost(d); };

    using namespace desenho;
    ui::Panel* carteira = Painel(this, TabSheet4, "Panel17", ui::Align::alBottom, 28);
    Label_ValorCarteira = Rotulo(this, carteira, "Label35", "Valor Carteira", 8, 6);
    DBText_ValorCarteira = Texto(this, carteira, "DBText34", DS_TituloPagar, "VALOR_CARTEIRA", 100, 6, 120);
}

void TF_Titulo_Pagar_Detalhe::ReabreTotalModalidade() {
    Q_Total_Modalidade->Close();
    Q_Total_Modalidade->ParamByName("SEQUENCIAL_TITULO_PAGAR").Value =
        MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    Q_Total_Modalidade->Open();
}

namespace {
double Total(db::Query& q, const char* campo) {
    db::Field* f = q.Active() && !q.IsEmpty() ? q.FindField(campo) : nullptr;
    return f ? Numero(*f) : 0.0;
}
}  // namespace

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterOpen(db::Dataset& d) {
    for (const char* campo : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO",
                              "VALOR_OUTRAS_ENTIDADES"})
        if (db::Field* f = d.FindField(campo)) f->DisplayFormat = "##,###,##0.00";
    // A payable row that carries no uninstructed amount (a row editor's own) keeps its fields.
    if (!MainTable || !MainTable->Active() || !MainTable->FindField("VALOR_CARTEIRA")) return;
    db::Query& t = *MainTable;
    const std::string formato = t.FieldByName("VALOR").DisplayFormat;
    t.FieldByName("VALOR_CARTEIRA").DisplayFormat = formato.empty() ? std::string(",0.00") : formato;
    // 1. What is left to pay today, less the settlements outside the instructions.
    const double restante = ValorLiquidoHoje() - TotalBaixasSemModalidade();
    ReabreBaixa();
    // 2, 3.
    double lancado = 0;
    if (!d.IsEmpty() && d.FindField("VALOR_TOTAL_LANCADO"))
        lancado = Numero(d.FieldByName("VALOR_TOTAL_LANCADO")) - Numero(d.FieldByName("VALOR_TOTAL_REJEITADO"));
    const double livre = restante - lancado;
    b_adiciona_modalidade->Enabled = livre > 0 && !v_nota_entrada_fechado;
    // 4. Only while the payable is not settled, and only on a payable the
    // user is changing: his save stores it (a payable shown read-only stays).
    if (EmEdicao() && t.FieldByName("DATA_BAIXA").IsNull() && (d.IsEmpty() || restante > 0)) {
        const double carteira = std::max(0.0, ArredondaCentavos(d.IsEmpty() ? restante : livre));
        db::Field& atual = t.FieldByName("VALOR_CARTEIRA");
        if (atual.IsNull() || std::fabs(atual.AsFloat() - carteira) >= 0.005) {
            atual.SetAsFloat(carteira);
            Calcula_Valor_Liquido();
        }
    }
    // 5. The payee is chosen only while no instruction names one.
    edtFavorecido->Enabled = d.IsEmpty();
    btnFavorecido->Enabled = d.IsEmpty();
}

namespace {
// What opening the rows recomputes on the payable.
const char* const kDerivados[] = {"VALOR_CARTEIRA", "VALOR_LIQUIDO", "VALOR_ATUALIZADO"};
}  // namespace

void TF_Titulo_Pagar_Detalhe::DescartaRecalculo() {
    if (!MainTable || MainTable->State() != db::dsEdit) return;
    db::Query& t = *MainTable;
    auto derivado = [](const std::string& nome) {
        for (const char* d : kDerivados)
            if (nome == d) return true;
        return false;
    };
    for (int i = 0; i < t.FieldCount(); ++i) {
        db::Field& f = t.Fields(i);
        if (derivado(f.FieldName()) || f.IsBlob()) continue;
        if (Texto(f.Value()) != Texto(f.OldValue())) return;  // the user changed the payable
    }
    for (const char* d : kDerivados)
        if (db::Field* f = t.FindField(d); f && Texto(f->Value()) != Texto(f->OldValue())) f->SetValue(f->OldValue());
}

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterInsert(db::Dataset& d) {
    db::Query& t = *MainTable;
    d.FieldByName("ID_TITULO_PAGAR_MODALIDADE").SetAsFloat(ProximoSequencial("KORVA_FIN.SQ_TITULO_PAGAR_MODALIDADE"));
    d.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    d.FieldByName("MODALIDADE_PAGAMENTO").SetAsString("01");
    d.FieldByName("DESCRICAO_MODALIDADE").SetAsString("Crédito Conta Corrente");
    for (const char* campo : {"VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "VALOR_OUTRAS_ENTIDADES"})
        d.FieldByName(campo).SetAsFloat(0);
    d.FieldByName("CODIGO_INDICE").SetAsFloat(1);
    // What the other live instructions do not cover yet.
    ReabreTotalModalidade();
    const double cobertos = Total(*Q_Total_Modalidade, "VALOR_TOTAL") - Total(*Q_Total_Modalidade, "VALOR_MODALIDADE_BAIXADA");
    d.FieldByName("VALOR").SetAsFloat(Numero(t.FieldByName("VALOR_ATUALIZADO")) - cobertos);
    const rtl::Variant conta =
        ValorConsulta("SELECT /*PRG #4044*/ TIPO_CONTA FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :fornecedor",
                      {{"fornecedor", t.FieldByName("CODIGO_FORNECEDOR").Value()}});
    d.FieldByName("TIPO_CONTA").SetAsString(!conta.IsNullOrEmpty() && conta.AsString() == "2" ? "2" : "1");
}

void TF_Titulo_Pagar_Detalhe::ValidaDocumentoFavorecido(db::Dataset& d) {
    if (Numero(BuscaConfiguracao("validar_cnpj_cpf")) != 1) return;
    const std::string documento = rtl::Trim(Valor(d, "CNPJ_CPF_FAVORECIDO"));
    if (rtl::Trim(Valor(d, "RAZAO_SOCIAL_FAVORECIDO")).empty() && documento.empty()) return;
    const std::string digitos = rtl::OnlyDigits(documento);
    if (Valor(d, "TIPO_PESSOA_FAVORECIDO") == "J") {
        if (documento.empty() || !pix::ValidarCNPJ(digitos)) Erro("CNPJ do Favorecido inválido !");
    } else if (documento.empty() || !pix::ValidarCPF(digitos)) {
        Erro("CPF do Favorecido inválido !");
    }
}

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeBeforePost(db::Dataset& d) {
    const int banco = Banco(d, "CODIGO_BANCO_MODALIDADE");
    const int forma = Forma(d);
    const std::string modalidade = Valor(d, "MODALIDADE_PAGAMENTO");
    // 1. The bank's PIX forms and the payee's document.
    switch (banco) {
    case 237:
        RegrasPixChave(d, true);
        RegrasPixQrCode(d, true);
        ValidaDocumentoFavorecido(d);
        break;
    case 399:
        if (Numero(d.FieldByName("FINALIDADE_DOC")) != 22) ValidaDocumentoFavorecido(d);
        break;
    case 1:
        if (!Entre(forma, {11, 16, 17, 18, 21, 22, 23, 24})) ValidaDocumentoFavorecido(d);
        break;
    case 275:
        if (!Entre(forma, {16, 17, 18, 22, 23, 24, 25, 26, 27})) ValidaDocumentoFavorecido(d);
        break;
    case 409:
        if (!Entre(forma, {5, 6, 7})) ValidaDocumentoFavorecido(d);
        break;
    case 341:
        if (!Entre(forma, {16, 17, 18, 19, 22, 25, 27, 28})) ValidaDocumentoFavorecido(d);
        RegrasPixChave(d, false);
        RegrasPixQrCode(d, false);
        break;
    default:
        break;
    }
    // 2. The editor's sliced bar code into the row.
    if (F_Titulo_Pagar_Detalhe_Modalidade) F_Titulo_Pagar_Detalhe_Modalidade->SetaValorCampoBoleto(true);
    // 3. The instructions may not cover more than the payable's net amount,
    //    and none of them pays a negative amount.
    if (Numero(d.FieldByName("VALOR")) < 0)
        Falha("O campo \"Valor\" da modalidade de pagamento não pode ser negativo!", ui::MsgDlgType::mtError, "VALOR");
    ReabreTotalModalidade();
    double total = Total(*Q_Total_Modalidade, "VALOR_TOTAL") - Total(*Q_Total_Modalidade, "VALOR_MODALIDADE_BAIXADA") +
                   Numero(d.FieldByName("VALOR"));
    if (d.State() == db::dsEdit) total -= Numero(d.FieldByName("VALOR").OldValue());
    db::Query& t = *MainTable;
    if (ArredondaCentavos(Numero(t.FieldByName("VALOR_LIQUIDO"))) < ArredondaCentavos(total))
        Aviso("O valor a pagar não pode ser maior que o valor do título!", "VALOR");
    // 4. The slip's amount is one of the payable's.
    const double documento = Centavos(Numero(d.FieldByName("VALOR_DOCUMENTO")));
    if (Banco(d, "CODIGO_BANCO_FORNECEDOR") != 33 && documento > 0) {
        bool igual = false;
        for (const char* campo : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO"})
            if (db::Field* f = t.FindField(campo); f && Centavos(Numero(*f)) == documento) igual = true;
        if (!igual)
            Aviso("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!",
                  "DESCRICAO_MODALIDADE");
    }
    // 5. A Bradesco account of another bank's transfer takes its check digits.
    if (Banco(d, "CODIGO_BANCO_FORNECEDOR") == 237 && modalidade == "31") {
        const std::string conta = Valor(d, "CONTA_CORRENTE_FORNECEDOR");
        if (conta.find_first_of(".-") != std::string::npos)
            Aviso("Atenção! A Conta Corrente informada(" + conta +
                  ") possui caracteres especiais. Verifique o cadastro de Entidades!");
        d.FieldByName("DIGITO_AGENCIA_FORNECEDOR").SetAsString(DigitoModulo11Pesos27(Valor(d, "CODIGO_AGENCIA_FORNECEDOR")));
        d.FieldByName("DIGITO_CONTA_FORNECEDOR").SetAsString(DigitoModulo11Pesos27(conta));
    }
    // 6.
    if (Vazio(d.FieldByName("CODIGO_BANCO_MODALIDADE"))) Erro("É necessário informar o Banco! ");
    const int bancoFornecedor = Banco(d, "CODIGO_BANCO_FORNECEDOR");
    // 7, 8: forms between accounts of the same bank or of other banks.
    if (banco == 399) {
        if (Entre(forma, {1, 2, 5, 7, 34, 30}) && bancoFornecedor != banco)
            Aviso("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco");
        if (Entre(forma, {3, 31}) && bancoFornecedor == banco)
            Aviso("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes");
    }
    if (banco == 409 && Entre(forma, {2, 3, 4}) && bancoFornecedor != 409)
        Aviso("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.");
    // 9. Santander keeps a bar code only for its slip and bill forms.
    if (banco == 33 && !Entre(forma, {11, 30, 31}) && !d.FieldByName("CODIGO_BARRA_BOLETO").IsNull())
        d.FieldByName("CODIGO_BARRA_BOLETO").Clear();
    // 10.
    const bool cnab240 =
        F_Titulo_Pagar_Detalhe_Modalidade && F_Titulo_Pagar_Detalhe_Modalidade->leiaute_pagfor == "CNAB 240";
    if (banco == 237 && cnab240) {
        BancoDaModalidade(d);
        RegrasBoleto(d);
    }
    // 11.
    if (banco == 756) {
        ValidaDocumentoFavorecido(d);
        BancoDaModalidade(d);
        RegrasBoleto(d);
        if (modalidade != "16")
            for (const char* campo : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS",
                                      "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"})
                if (db::Field* f = d.FindField(campo); f && !f->IsNull()) f->Clear();
    }
}

}  // namespace korva
