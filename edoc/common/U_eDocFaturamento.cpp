// Billing-day control, retained ICMS-ST balance, technical-note dates and
// the MDF-e's company (see U_eDocFaturamento.h).
#include "edoc/common/U_eDocFaturamento.h"

#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

void validarDataFaturamento(const std::string& dataFaturamento, const std::string& dataSaidaNota, int codigoEmpresa) {
    const rtl::TDateTime dia = rtl::StrToDate(dataFaturamento);
    const rtl::TDateTime saida = rtl::StrToDate(dataSaidaNota);
    const rtl::Variant situacao =
        ValorConsulta("SELECT SITUACAO FROM KORVA_FIS.CONTROLE_DATA_FATURAMENTO"
                      " WHERE CODIGO_EMPRESA = :EMPRESA AND DATA_FATURAMENTO = :DATA",
                      {{"EMPRESA", rtl::Variant(codigoEmpresa)}, {"DATA", rtl::Variant::FromDateTime(dia)}});
    const std::string s = situacao.IsNullOrEmpty() ? std::string() : rtl::Trim(situacao.AsString());
    if (s.empty() || s == "P")
        Recusa("Operação não permitida! A Data de Faturamento escolhida não foi aberta! ", ui::MsgDlgType::mtError);
    if (s == "F") Recusa("Operação não permitida! A Data de Faturamento escolhida está Fechada! ", ui::MsgDlgType::mtError);
    if (saida < dia)
        Recusa("Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela "
               "principal! (Data Saída Nota: " +
                   dataSaidaNota + " Data de Faturamento: " + dataFaturamento + ")",
               ui::MsgDlgType::mtError);
    if (saida > dia)
        Recusa("A Data Movimento " + dataSaidaNota + " maior que a Data do Faturamento " + dataFaturamento,
               ui::MsgDlgType::mtError);
}

void validarDataFaturamentoRomaneio(int parametroDataFaturamento, const std::string& dataFaturamento,
                                    db::Dataset& romaneios, int codigoEmpresa) {
    if (parametroDataFaturamento != 1 || !romaneios.Active()) return;
    const db::Bookmark marca = romaneios.GetBookmark();
    struct Volta {
        db::Dataset& d;
        db::Bookmark m;
        ~Volta() {
            if (d.Active() && d.BookmarkValid(m)) d.GotoBookmark(m);
        }
    } volta{romaneios, marca};
    for (romaneios.First(); !romaneios.Eof(); romaneios.Next()) {
        if (Numero(romaneios.FieldByName("FORMA_EMISSAO")) != 1) continue;
        const rtl::Variant saida = romaneios.FieldByName("DATA_SAIDA_ENTRADA").Value();
        validarDataFaturamento(dataFaturamento,
                               saida.IsNullOrEmpty() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", saida.AsDateTime()),
                               codigoEmpresa);
    }
}

void restaurarSaldoICMSSTRetido(const std::string& sequencialNotaSaida) {
    struct Controle {
        rtl::Variant id, entrada, material;
    };
    std::vector<Controle> controles;
    {
        db::Query q("Data_Base");
        q.SQL.SetText(
            "SELECT C.ID_CONTROLE_ICMSST_RETIDO, C.SEQUENCIAL_NOTA_ENTRADA, C.CODIGO_MATERIAL"
            "  FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO C"
            " WHERE C.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"
            "   AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA"
            "                  AND I.CODIGO_MATERIAL = C.CODIGO_MATERIAL)"
            " ORDER BY C.ID_CONTROLE_ICMSST_RETIDO");
        q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetValue(rtl::Variant(sequencialNotaSaida));
        q.Open();
        for (; !q.Eof(); q.Next())
            controles.push_back({q.Fields(0).Value(), q.Fields(1).Value(), q.Fields(2).Value()});
    }
    if (controles.empty() || controles[0].entrada.IsNullOrEmpty() || controles[0].entrada.AsFloat() <= 0) return;
    // One unit with the undo-billing that calls it: no COMMIT of its own.
    TransacaoPontoSalvo transacao(db::Database::Get("Data_Base"), "SALDO_ICMSST");
    for (const Controle& c : controles) {
        const auto texto = [](const rtl::Variant& v) { return rtl::Variant(v.IsNullOrEmpty() ? std::string() : v.AsString()); };
        db::Query q("Data_Base");
        q.SQL.SetText(
            "SELECT MIN(C.ID_CONTROLE_ICMSST_RETIDO) ID_CONTROLE,"
            "       (SELECT SUM(I.QUANTIDADE) FROM KORVA_MAT.ITEM_ENTRADA I"
            "         WHERE I.SEQUENCIAL_NOTA_ENTRADA = :ENTRADA AND I.CODIGO_MATERIAL = :MATERIAL)"
            "       - SUM(NVL(C.UNIDADES_UTILIZADAS, 0)) SALDO"
            "  FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO C"
            " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :ENTRADA AND C.CODIGO_MATERIAL = :MATERIAL"
            "   AND C.SEQUENCIAL_NOTA_SAIDA <> :SAIDA");
        q.ParamByName("ENTRADA").SetValue(texto(c.entrada));
        q.ParamByName("MATERIAL").SetValue(texto(c.material));
        q.ParamByName("SAIDA").SetValue(rtl::Variant(sequencialNotaSaida));
        q.Open();
        const rtl::Variant id = q.FieldByName("ID_CONTROLE").Value();
        const rtl::Variant saldo = q.FieldByName("SALDO").Value();
        if (id.IsNullOrEmpty() || saldo.IsNullOrEmpty() || saldo.AsFloat() <= 0) continue;
        ExecutaComando("UPDATE KORVA_VEN.CONTROLE_ICMSST_RETIDO SET UNIDADES_DISPONIVEIS = :SALDO"
                       " WHERE ID_CONTROLE_ICMSST_RETIDO = :ID",
                       {{"SALDO", texto(saldo)}, {"ID", texto(id)}});
    }
    transacao.Confirma();
}

namespace {

// A rule version as the force-date table names it: "1", "1.01".
std::string TextoVersao(double versao) {
    std::string t = rtl::FormatFloat("0.00", versao);
    for (char& c : t)
        if (c == ',') c = '.';
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

}  // namespace

rtl::TDateTime buscarVigenciaNotaTecnica(const std::string& codigoNota, const std::string& modelo,
                                         const std::string& ambiente, double versao, double codigoEmpresa) {
    const rtl::Variant v = ValorConsulta(
        "SELECT korva_pdv.datavigencianotatecnica(:CODTECNICO, :EMPRESA, :MODELO_DOCUMENTO, :VERSAO, :AMBIENTE)"
        " AS DATA_VIGENCIA FROM DUAL",
        {{"CODTECNICO", rtl::Variant(codigoNota)},
         {"EMPRESA", rtl::Variant(codigoEmpresa)},
         {"MODELO_DOCUMENTO", rtl::Variant(modelo)},
         {"VERSAO", rtl::Variant(TextoVersao(versao))},
         {"AMBIENTE", rtl::Variant(ambiente)}});
    return v.IsNullOrEmpty() ? rtl::TDateTime(0) : v.AsDateTime();
}

bool romaneioPossuiItensContaCorrente(double sequencialRomaneio) {
    db::Query q("Data_Base");
    q.SQL.SetText(
        "SELECT COUNT(*) QUANTIDADE FROM KORVA_VEN.PEDIDO P"
        " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO"
        "   AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO IP"
        "                 JOIN KORVA_VEN.CONTA_CORRENTE_PRODUTO CC"
        "                   ON CC.SEQ_CONTA_CORRENTE_ENTRADA = IP.SEQ_CONTA_CORRENTE_ENTRADA"
        "                 JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = CC.SEQUENCIAL_PRODUTO"
        "                 JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL"
        "                 JOIN KORVA_FIS.TIPO_ITEM_EFD T ON T.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD"
        "                WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
        "                  AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO_LOTE L"
        "                                JOIN KORVA_VEN.PRODUTO LP ON LP.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"
        "                               WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO))");
    q.ParamByName("ROMANEIO").SetValue(rtl::Variant(sequencialRomaneio));
    q.Open();
    return Numero(q.FieldByName("QUANTIDADE")) > 0;
}

bool buscarEmpresaModeloMDFe(double& codigoEmpresa, std::string& modelo, double id_mdfe) {
    codigoEmpresa = 0;
    modelo.clear();
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT CODIGO_EMPRESA, NVL(MODELO_CODIGO_DOCUMENTO, '58') MODELO FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID");
    q.ParamByName("ID").SetValue(rtl::Variant(id_mdfe));
    q.Open();
    if (q.IsEmpty()) return false;
    codigoEmpresa = Numero(q.FieldByName("CODIGO_EMPRESA"));
    modelo = Texto(q.FieldByName("MODELO"));
    return true;
}

std::string letraAmbiente(const std::string& rotuloAmbiente) {
    const std::string r = rtl::Trim(rotuloAmbiente);
    return r.empty() ? std::string("P") : rtl::UpperCase(rtl::Copy(r, 1, 1));
}

rtl::TDateTime buscarVigenciaNotaTecnicaMDFe(const std::string& codigoNota, double versao, double id_mdfe,
                                             const std::string& rotuloAmbiente) {
    double empresa = 0;
    std::string modelo;
    if (!buscarEmpresaModeloMDFe(empresa, modelo, id_mdfe)) return rtl::EncodeDate(2021, 1, 1);
    return buscarVigenciaNotaTecnica(codigoNota, modelo, letraAmbiente(rotuloAmbiente), versao, empresa);
}

}  // namespace korva
