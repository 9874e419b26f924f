// The checks of a related document's row before it is stored: a document
// related twice, the manual apportionment against the invoice value, a
// shipping-list number that is no number, and the hand-typed producer
// invoice (its property, its fields and, for an NF-e, the CNPJ its key
// carries against the property's or the producer's).
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using namespace sql_editor;

std::string Zeros14(const std::string& s) { return s.size() >= 14 ? s : std::string(14 - s.size(), '0') + s; }

}  // namespace

bool TF_Nota_Entrada_Detalhe_Novo::verificaNotaRelacionada(const rtl::Variant& nota_relacionada, bool saida) {
    const int n = Inteiro(ValorConsulta(std::string("SELECT /*PRG #1754*/ COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"
                                    " WHERE SEQUENCIAL_NOTA_ENTRADA = :nota AND ") +
                            (saida ? "NOTA_SAIDA_RELACIONADA" : "NOTA_ENTRADA_RELACIONADA") + " = :relacionada",
                        {{"nota", rtl::Variant(Chave())}, {"relacionada", nota_relacionada}}));
    if (n == 0) return true;
    ui::MessageDlg("Documento já relacionado!", ui::MsgDlgType::mtInformation, ui::mbOK);
    return false;
}

double TF_Nota_Entrada_Detalhe_Novo::retornaValorPendenteRel() {
    auto q = ConsultaAberta("SELECT /*PRG #1754*/ NVL(N.VALOR_TOTAL, 0) - (SELECT NVL(SUM(D.VALOR_RATEIO), 0)"
                  "  FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"
                  " PENDENTE FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :nota",
                  {{"nota", rtl::Variant(Chave())}});
    const double pendente = q->IsEmpty() ? 0 : q->FieldByName("PENDENTE").AsFloat();
    return pendente > 0 ? pendente : 0;
}

void TF_Nota_Entrada_Detalhe_Novo::validaValorRateioDocRel(db::Dataset& d) {
    auto outros = ConsultaAberta("SELECT /*PRG #1754*/ NVL(SUM(VALOR_RATEIO), 0) TOTAL FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"
                       " WHERE SEQUENCIAL_NOTA_ENTRADA = :nota AND ID_NOTA_ENTRADA_DOCUMENTOS <> :id",
                       {{"nota", rtl::Variant(Chave())}, {"id", d.FieldByName("ID_NOTA_ENTRADA_DOCUMENTOS").Value()}});
    const double soma = outros->FieldByName("TOTAL").AsFloat() + Numero(d.FieldByName("VALOR_RATEIO"));
    const double total = Numero(MainTable->FieldByName("VALOR_TOTAL"));
    if (total < soma - 0.000001)
        Recusa("Atenção! O valor do Rateio dos documentos referenciados de Entrada R$ " + rtl::FloatToStr(soma) +
                   " ultrapassou o valor da nota Fiscal R$ " + rtl::FloatToStr(total) + "! Por Favor Verifique!",
               ui::MsgDlgType::mtError);
}

double TF_Nota_Entrada_Detalhe_Novo::sequencial_nota(TTipo_Nota tipo_nota) {
    db::Dataset& linha = *q_DocumentosRelacionados;
    const bool entrada = tipo_nota == tn_Entrada;
    const std::string numero = rtl::Trim(linha.FieldByName("NUMERO_DOCUMENTO").AsString());
    const std::string serie = rtl::Trim(linha.FieldByName("SERIE").AsString());
    const std::string especie = rtl::Trim(linha.FieldByName("ESPECIE").AsString());
    std::string sql = entrada ? "SELECT /*PRG #1754*/ N.SEQUENCIAL_NOTA_ENTRADA CHAVE, N.SITUACAO FROM KORVA_MAT.NOTA_ENTRADA N"
                                "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
                                "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
                                " WHERE N.NOTA_ENTRADA = :numero"
                              : "SELECT /*PRG #1754*/ N.SEQUENCIAL_NOTA_SAIDA CHAVE, N.SITUACAO FROM KORVA_MAT.NOTA_SAIDA N"
                                " WHERE N.NOTA_SAIDA = :numero";
    Binds p = {{"numero", rtl::Variant(rtl::StrToFloatDef(numero, -1))}};
    // A value left blank matches any invoice.
    auto filtro = [&](const std::string& valor, const char* condicao, const char* nome) {
        if (valor.empty()) return;
        sql += condicao;
        p.emplace_back(nome, rtl::Variant(valor));
    };
    filtro(serie, " AND N.SERIE = :serie", "serie");
    filtro(especie, " AND N.ESPECIE = :especie", "especie");
    if (entrada)
        filtro(rtl::Trim(linha.FieldByName("CODIGO_FORNECEDOR").AsString()), " AND (F.CGC = :cgc OR C.CGC = :cgc)", "cgc");
    else if (!linha.FieldByName("SEQUENCIAL_ROMANEIO").IsNull() && linha.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat() != 0) {
        sql += " AND N.SEQUENCIAL_ROMANEIO = :romaneio";
        p.emplace_back("romaneio", linha.FieldByName("SEQUENCIAL_ROMANEIO").Value());
    }
    auto q = ConsultaAberta(sql, p);
    const std::string tipo = entrada ? "entrada" : "saída";
    auto informa = [](const std::string& texto) {
        ui::MessageDlg(texto, ui::MsgDlgType::mtInformation, ui::mbOK);
        return -1.0;
    };
    if (q->IsEmpty())
        return informa("A nota de " + tipo + " informada não foi localizada. Por favor, verifique os dados!");
    const double chave = q->FieldByName("CHAVE").AsFloat();
    const std::string situacao = q->FieldByName("SITUACAO").AsString();
    q->Next();
    if (!q->Eof())
        return informa("Existe mais de uma nota de " + tipo + " cadastrada com os parametros informados. \r"
                       "Por favor, localize a nota desejada pelo botão de pesquisa!");
    if (entrada && chave == Chave())
        return informa(
            "Operação não permitida! A Nota Fiscal que está sendo editada não pode ser relacionada a ela mesma!");
    if (!situacao.empty() && (situacao[0] == 'C' || situacao[0] == 'R'))
        return informa("Operação não permitida! Nota Fiscal Cancelada ou Denegada!");
    return chave;
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaNumeroRomaneio(const std::string& romaneio) {
    const std::string r = rtl::Trim(romaneio);
    // Checked before any statement: only a whole number names a shipping list.
    if (r.empty() || rtl::OnlyDigits(r) != r || r.size() > 12)
        Recusa("Operação não permitida! O romaneio informado (" + r + ") não é um número válido!",
               ui::MsgDlgType::mtInformation);
}

void TF_Nota_Entrada_Detalhe_Novo::ValidaNotaProdutorDigitada(db::Dataset& d, double emissao) {
    const rtl::Variant propriedade = d.FieldByName("NP_ID_PROPRIEDADE_RURAL").Value();
    const rtl::Variant entidade = d.FieldByName("CODIGO_ENTIDADE").Value();
    if (!propriedade.IsNullOrEmpty()) {
        const int dono = Inteiro(ValorConsulta("SELECT /*PRG #1754*/ COUNT(*) FROM KORVA_PEC.PROPRIEDADE_RURAL P"
                               " INNER JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE"
                               " WHERE P.ID_PROPRIEDADE_RURAL = :propriedade AND E.CODIGO_ENTIDADE = :entidade",
                               {{"propriedade", propriedade}, {"entidade", entidade}}));
        if (dono == 0) {
            d.FieldByName("NP_ID_PROPRIEDADE_RURAL").Clear();
            Recusa("Propriedade Rural inválida para o Pecuarista informado ! ", ui::MsgDlgType::mtInformation);
        }
    }
    struct Exigido {
        const char* campo;
        const char* mensagem;
    };
    const Exigido exigidos[] = {
        {"NP_MODELO_DOCUMENTO_FISCAL", "O modelo do documento fiscal deve ser informado ! "},
        {"ESPECIE", "A Espécie deve ser informada ! "},
        {"NUMERO_DOCUMENTO", "O número do documento fiscal deve ser informado ! "},
        {"SERIE", "A Série deve ser informada ! "},
        {"CODIGO_ENTIDADE", "O Pecuarista deve ser informado ! "},
        {"NP_ID_PROPRIEDADE_RURAL", "A Propriedade Rural deve ser informada ! "},
        {"DATA_EMISSAO", "A Data de Emissão deve ser informada ! "},
    };
    for (const Exigido& e : exigidos)
        if (rtl::Trim(d.FieldByName(e.campo).AsString()).empty()) Recusa(e.mensagem, ui::MsgDlgType::mtInformation);
    if (rtl::UpperCase(rtl::Trim(d.FieldByName("ESPECIE").AsString())) != "NFE") return;
    const std::string chave = rtl::OnlyDigits(d.FieldByName("CHAVE_ACESSO").AsString());
    if (chave.empty())
        Recusa("A chave de acesso deve ser informada quando espécie for NFe! ", ui::MsgDlgType::mtInformation);
    // The property's CNPJ, else the producer's document; the state of the property's city.
    auto dono = ConsultaAberta("SELECT /*PRG #1754*/ NVL(P.CNPJ_PROPRIEDADE, E.CPF_CNPJ) DOCUMENTO, ES.CODIGO_ORGAO_SEFAZ"
                     "  FROM KORVA_PEC.PROPRIEDADE_RURAL P"
                     " INNER JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE"
                     "  LEFT JOIN KORVA_FIN.CEP CP ON CP.CEP = P.CEP"
                     "  LEFT JOIN KORVA_FIN.CIDADE C ON C.CODIGO_CIDADE = NVL(P.ID_CIDADE, CP.CODIGO_CIDADE)"
                     "  LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = C.UF"
                     " WHERE P.ID_PROPRIEDADE_RURAL = :propriedade",
                     {{"propriedade", propriedade}});
    const std::string documento = rtl::OnlyDigits(dono->FieldByName("DOCUMENTO").AsString());
    const std::string daChave = chave.size() >= 20 ? chave.substr(6, 14) : chave;
    if (Zeros14(daChave) != Zeros14(documento))
        Recusa("O CNPJ " + daChave + " informado na chave de acesso diverge do CNPJ cadastrado na Propriedade rural ou "
                   "Entidade " + documento + " !",
               ui::MsgDlgType::mtError);
    const std::string erros =
        ValidaChaveAcesso(chave, static_cast<int>(Numero(dono->FieldByName("CODIGO_ORGAO_SEFAZ"))), documento, emissao, 55,
                          static_cast<int>(rtl::StrToFloatDef(d.FieldByName("SERIE").AsString(), 0)),
                          static_cast<int>(rtl::StrToFloatDef(d.FieldByName("NUMERO_DOCUMENTO").AsString(), 0)), "");
    if (!erros.empty()) Recusa(erros, ui::MsgDlgType::mtError);
}

}  // namespace korva
