// The inclusion of a screen's slips at the slip registration service (see
// U_eDocPosEnvio.h): the receivables of the shown loads or NF-e, a bank
// number for each that has none, the registration, the situation query and
// the first slip shown.
#include <string>

#include "banking/U_EdocImpressaoBoleto.h"
#include "banking/U_PlugBoleto.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

namespace korva {

namespace {

// The homologation flag of the receivable T's species and the account given.
std::string ContaHomologada(const std::string& conta) {
    return "NVL((SELECT MAX(HB.HOMOLOGADO) FROM KORVA_FIN.HOMOLOGACAO_BOLETO HB"
           "     WHERE HB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA AND HB.SEQUENCIAL_CONTA_CORRENTE = " +
           conta + "), 0) conta_homologada";
}

}  // namespace

std::string SqlParametrosPlugBoleto() {
    // The slip screen's title query, with what the registration client adds
    // to it: the title's registration id, the homologation flag of its
    // species and account (its correspondent account when it has one), and
    // the fixed fields of the service. The store keeps no expiry of the
    // account's certificate at the service: none is counted down to.
    return "SELECT T.*, TR.ID_INTEGRACAO_PLUGBOLETO, 'Brasil' SacadoEnderecoPais, 'true' hibrido, ' ' INSTRUCAO,"
           "       ' ' OBSERVACAO_ESPECIE, CAST(NULL AS DATE) certificado_boleto_vencimento,"
           "       0 certificado_boleto_dias_aviso,"
           "       " + ContaHomologada("NVL(T.SEQ_CONTA_CORRESPONDENTE, T.SEQ_CONTA_CORRENTE_DEFAULT)") + "\n"
           "  FROM (" +
           SqlBoletoLaser() +
           ") T\n"
           "  JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n";
}

TInclusaoPlugBoleto::TInclusaoPlugBoleto(TelaPlugBoleto tela) : tela_(std::move(tela)) {
    Q_NotasPlugBoleto = CriaConsulta(tela_.tela, "Q_NotasPlugBoleto");
    Q_NotasPlugBoleto->SQL.SetText(
        "SELECT NS.ID_NOTA_FISCAL, NS.SEQUENCIAL_NOTA_SAIDA FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
        " WHERE NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) IN"
        "       (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 13)"
        " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA");
    Q_NotasPlugBoleto->BeforeOpen = [this](db::Dataset& d) { Q_NotasPlugBoletoBeforeOpen(d); };

    Q_NotaSaidaPlugBoleto = CriaConsulta(tela_.tela, "Q_NotaSaidaPlugBoleto");
    Q_NotaSaidaPlugBoleto->SQL.SetText(
        "SELECT R.SEQUENCIAL_TITULO_RECEBER FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
        " WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL ORDER BY R.SEQUENCIAL_TITULO_RECEBER");
    Q_NotaSaidaPlugBoleto->BeforeOpen = [this](db::Dataset& d) { Q_NotaSaidaPlugBoletoBeforeOpen(d); };

    Q_Obs_Bancos = CriaConsulta(tela_.tela, "Q_Obs_Bancos");
    Q_Obs_Bancos->SQL.SetText(
        "SELECT CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN CC.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END"
        "       OBSERVACAO_BOLETO"
        "  FROM KORVA_FIN.BANCO B"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"
        " WHERE B.CODIGO_BANCO = :BANCO");
    Q_Obs_Bancos->BeforeOpen = [this](db::Dataset& d) { Q_Obs_BancosBeforeOpen(d); };

    Q_SolicitaPlugBoleto = CriaConsulta(tela_.tela, "Q_SolicitaPlugBoleto");
    // With the homologation flag the registration went by, so that the
    // situation is asked in the same environment of the service.
    Q_SolicitaPlugBoleto->SQL.SetText(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.ID_INTEGRACAO_PLUGBOLETO, E.CGC CNPJ, " +
        ContaHomologada("NVL(T.SEQ_CONTA_CORRESPONDENTE, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE))") +
        "  FROM KORVA_FIN.TITULO_RECEBER T"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"
        " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 12)"
        " ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
    Q_SolicitaPlugBoleto->BeforeOpen = [this](db::Dataset& d) { Q_SolicitaPlugBoletoBeforeOpen(d); };

    tela_.parametros->BeforeOpen = [this](db::Dataset& d) { Visi(d); };
}

// ---- before-open steps

void TInclusaoPlugBoleto::Visi(db::Dataset&) {
    db::Query& q = *tela_.parametros;
    const std::vector<std::string> secoes{"CRITERIO-00", "CRITERIO-01"};
    if (tela_.abaRomaneio && tela_.abaRomaneio()) {
        LimpaClausulaIn(9);
        if (Q_NotasPlugBoleto->Active())
            for (Q_NotasPlugBoleto->First(); !Q_NotasPlugBoleto->Eof(); Q_NotasPlugBoleto->Next())
            InsereClausulaIn(9, Q_NotasPlugBoleto->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
        AlternaTrechosSQL(q, secoes, false);
        AlternaTrechosSQL(q, {"CRITERIO-01"}, true);
    } else if (tela_.abaNFe && tela_.abaNFe()) {
        LimpaClausulaIn(10);
        if (Q_NotaSaidaPlugBoleto->Active())
            for (Q_NotaSaidaPlugBoleto->First(); !Q_NotaSaidaPlugBoleto->Eof(); Q_NotaSaidaPlugBoleto->Next())
            InsereClausulaIn(10, Q_NotaSaidaPlugBoleto->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
        AlternaTrechosSQL(q, secoes, false);
        AlternaTrechosSQL(q, {"CRITERIO-00"}, true);
    }
    // The statement was put back by reabrirParametrosPlugBoleto: the order
    // clause goes on once.
    q.SQL.SetText(q.SQL.Text() + " ORDER BY T.NOTA_SAIDA, T.SEQUENCIAL_TITULO_RECEBER ");
    if (db::Param* p = q.Params.FindParam("OPCAO_VALOR")) p->SetValue(rtl::Variant(0));
    if (db::Param* p = q.Params.FindParam("DATA_BASE")) p->SetValue(rtl::Variant(rtl::Date()));
}

void TInclusaoPlugBoleto::Q_NotasPlugBoletoBeforeOpen(db::Dataset&) {
    LimpaClausulaIn(13);
    db::Dataset* romaneios = tela_.romaneios;
    if (!romaneios || !romaneios->Active()) return;
    for (romaneios->First(); !romaneios->Eof(); romaneios->Next())
        InsereClausulaIn(13, romaneios->FieldByName("SEQUENCIAL_ROMANEIO").AsVariant());
}

void TInclusaoPlugBoleto::Q_NotaSaidaPlugBoletoBeforeOpen(db::Dataset&) {
    const bool temNota = tela_.nfe && tela_.nfe->Active() && !tela_.nfe->IsEmpty();
    Q_NotaSaidaPlugBoleto->ParamByName("ID_NOTA_FISCAL")
        .SetValue(temNota ? tela_.nfe->FieldByName("ID_NOTA_FISCAL").AsVariant() : rtl::Null());
}

void TInclusaoPlugBoleto::Q_Obs_BancosBeforeOpen(db::Dataset&) {
    db::Query& p = *tela_.parametros;
    const bool linha = p.Active() && !p.IsEmpty();
    Q_Obs_Bancos->ParamByName("BANCO").SetValue(linha ? p.FieldByName("CODIGO_BANCO").AsVariant() : rtl::Null());
    Q_Obs_Bancos->ParamByName("SEQUENCIAL_CONTA_CORRENTE")
        .SetValue(linha ? p.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsVariant() : rtl::Null());
}

void TInclusaoPlugBoleto::Q_SolicitaPlugBoletoBeforeOpen(db::Dataset&) {
    LimpaClausulaIn(12);
    db::Query& p = *tela_.parametros;
    if (!p.Active()) return;
    for (p.First(); !p.Eof(); p.Next()) InsereClausulaIn(12, p.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
}

// ---- the steps

void TInclusaoPlugBoleto::abrirNotasPlugBoleto() {
    if (tela_.abaRomaneio && tela_.abaRomaneio()) {
        Q_NotasPlugBoleto->Close();
        Q_NotasPlugBoleto->Open();
    } else if (tela_.abaNFe && tela_.abaNFe()) {
        Q_NotaSaidaPlugBoleto->Close();
        Q_NotaSaidaPlugBoleto->Open();
    }
}

void TInclusaoPlugBoleto::reabrirParametrosPlugBoleto() {
    db::Query& q = *tela_.parametros;
    q.Close();
    q.SQL.Clear();
    q.SQL.SetText(*tela_.sqlParametros);
    q.Open();
}

std::string TInclusaoPlugBoleto::tipoRemessaContaBoleto() {
    abrirNotasPlugBoleto();
    reabrirParametrosPlugBoleto();
    db::Query& q = *tela_.parametros;
    return tipoRemessaConta(q.IsEmpty() ? rtl::Null() : q.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsVariant());
}

void TInclusaoPlugBoleto::gerarNossoNumero(double sequencialTituloReceber) {
    try {
        EmTransacao(*tela_.parametros->GetDatabase(), [&] {
            ExecutaComando("BEGIN korva_fin.pkg_titulo_receber.geranossonumero(:p_sequencial_titulo_receber); END;",
                           {{"p_sequencial_titulo_receber", rtl::Variant(sequencialTituloReceber)}});
        });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The title goes on without a number: the registration reports it too.
        if (tela_.log)
            tela_.log("Falha ao gerar o nosso número do título " + rtl::FloatToStr(sequencialTituloReceber) + ": " +
                          e.what(),
                      ui::clRed);
    }
}

void TInclusaoPlugBoleto::consultarImprimirBoletos() {
    Q_SolicitaPlugBoleto->Close();
    Q_SolicitaPlugBoleto->Open();
    if (Q_SolicitaPlugBoleto->IsEmpty()) return;
    ConsultaSituacaoBoletos(tela_.tela, *Q_SolicitaPlugBoleto, "GESTAO_VENDAS", "E-DOC", "", nullptr);
    Q_SolicitaPlugBoleto->First();
    const double primeiro = Numero(Q_SolicitaPlugBoleto->FieldByName("SEQUENCIAL_TITULO_RECEBER"));
    TelaBoletoEdoc boleto;
    boleto.f->ImprimeBoletoGerado(primeiro, true);
}

void TInclusaoPlugBoleto::fecharConsultasPlugBoleto() {
    for (db::Query* q : {Q_SolicitaPlugBoleto, tela_.parametros, Q_NotasPlugBoleto, Q_NotaSaidaPlugBoleto, Q_Obs_Bancos})
        q->Close();
}

void TInclusaoPlugBoleto::numerarBoletosPlugBoleto() {
    reabrirParametrosPlugBoleto();
    db::Query& q = *tela_.parametros;
    if (q.IsEmpty()) return;
    const std::string numero = rtl::Trim(Texto(q.FieldByName("NUMERO_TITULO_BANCO")));
    if (numero.empty() || numero == ".") {
        for (q.First(); !q.Eof(); q.Next()) gerarNossoNumero(Numero(q.FieldByName("SEQUENCIAL_TITULO_RECEBER")));
        reabrirParametrosPlugBoleto();
    }
}

void TInclusaoPlugBoleto::incluirBoletosPlugBoleto() {
    rtl::ScopeExit fecha([this] {
        for (int chave : {9, 10, 12, 13}) LimpaClausulaIn(chave);
        fecharConsultasPlugBoleto();
    });
    abrirNotasPlugBoleto();
    db::Query& q = *tela_.parametros;
    numerarBoletosPlugBoleto();
    if (tela_.log) tela_.log("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde...", ui::clBlack);
    {
        ui::HourGlass ampulheta;
        q.First();
        Q_Obs_Bancos->Close();
        Q_Obs_Bancos->Open();
        RegistraBoletosPlugBoleto(tela_.tela, q, Q_Obs_Bancos, tela_.progresso);
    }
    consultarImprimirBoletos();
}

}  // namespace korva
