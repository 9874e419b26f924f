// The screen's own prints: the freight letters of the selected CT-e (new
// ones recorded as emitted, those already printed through the reprint
// question), and the list of delivery stubs of the selected notes, which
// keeps the company logo it read on its first print. The reports are plain
// A4 layouts on the report layer, shown in the library's viewer or sent to
// the printer.
#include <string>
#include <vector>

#include "edoc/common/U_eDocCanhotosPendentes.h"
#include "edoc/common/U_eDocImpressao.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Filter5.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

// The question before freight letters already printed are printed again.
class TF_ReimpressaoCartaFrete : public TFilter5 {
public:
    explicit TF_ReimpressaoCartaFrete(ui::Component* owner) : TFilter5(owner) {
        Name = "F_ReimpressaoCartaFrete";
        Caption = "Reimpressão de Carta frete";
        Width = 420;
        Height = 150;
        lblMensagem = desenho::Rotulo(this, this, "lblMensagem", "", 12, 44);
        lblPergunta = desenho::Rotulo(this, this, "lblPergunta", "Deseja reimprimir?", 12, 64);
        chkModoRascunho = desenho::Cria<ui::CheckBox>(this, this, "chkModoRascunho", 12, 88, 200, 17);
        chkModoRascunho->Caption = "Modo Rascunho.";
        chkModoRascunho->Checked = true;
        SpeedButton2->Caption = "Sim";
        SpeedButton1->Caption = "Não";
    }
    const char* ClassName() const override { return "TF_ReimpressaoCartaFrete"; }
    ui::Label* lblMensagem;
    ui::Label* lblPergunta;
    ui::CheckBox* chkModoRascunho;
};

namespace {

const char* const kColunasCartaFrete =
    "SELECT CF.SEQUENCIAL_CARTA_FRETE, CF.ID_CTE, CF.CODIGO_EMPRESA, CF.VALOR, NVL(CF.VALOR_ADIANTAMENTO, 0)"
    "       VALOR_ADIANTAMENTO, NVL(CF.VALOR, 0) - NVL(CF.VALOR_ADIANTAMENTO, 0) VALOR_SALDO, CF.PLACA_VEICULO,"
    "       CF.ORIGEM, CF.DESTINO, CF.DATA_CARTA, C.NUMERO_DOCUMENTO NUMERO_CTE, C.SERIE SERIE_CTE, C.CHAVE_ACESSO,"
    "       C.VALOR_TOTAL_CARGA, CT.NOME CONTRATADO_NOME, CT.CPF_CNPJ CONTRATADO_CPF_CNPJ,"
    "       CT.CIDADE || ' - ' || CT.UF CONTRATADO_CIDADE, E.RAZAO_SOCIAL EMPRESA_NOME, E.CGC EMPRESA_CNPJ"
    "  FROM KORVA_FIS.CTE_CARTA_FRETE CF"
    "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = CF.ID_CTE"
    "  LEFT JOIN KORVA_VEN.ENTIDADE CT ON CT.ID_ENTIDADE = CF.ID_CONTRATADO"
    "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = CF.CODIGO_EMPRESA"
    " WHERE CF.ID_CTE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)";

void FormataCartaFrete(db::Dataset& d) {
    for (const char* c : {"VALOR", "VALOR_ADIANTAMENTO", "VALOR_SALDO", "VALOR_TOTAL_CARGA"})
        if (db::Field* f = d.FindField(c)) f->DisplayFormat = "#,0.00";
    if (db::Field* f = d.FindField("DATA_CARTA")) f->DisplayFormat = "dd/mm/yyyy";
}

// One letter a page: the company, the CT-e, the hired carrier, the route
// and the amounts, with the carrier's signature; a draft carries its mark.
void MontaCartaFrete(report::BandedReport& r, report::RowSource& fonte, bool rascunho) {
    r.Title = "Carta Frete";
    r.Page = report::PageSize::A4();
    r.Margins = {10, 12, 12, 10};
    r.PrintIfEmpty = false;
    r.DataSet = &fonte;
    report::Band& d = r.AddBand(report::BandKind::Detail, "ppDetailBandCartaFrete", 150);
    d.ForceNewPage = true;
    d.AddShape("ppShapeCarta", {0, 0, 186, 146}, report::ShapeKind::Rectangle);
    auto& titulo = d.AddLabel("ppLabelTitulo", {0, 4, 186, 8}, "CARTA FRETE");
    titulo.font.Bold = true;
    titulo.font.Size = 14;
    titulo.Alignment = report::Align::Center;
    d.AddLabel("ppLabelNumeroCarta", {150, 4, 8, 6}, "Nº").font.Bold = true;
    d.AddDBText("ppDBNumeroCarta", {158, 4, 26, 6}, "SEQUENCIAL_CARTA_FRETE").font.Bold = true;
    d.AddDBText("ppDBEmpresa", {4, 14, 120, 5}, "EMPRESA_NOME").font.Bold = true;
    d.AddDBText("ppDBEmpresaCnpj", {130, 14, 52, 5}, "EMPRESA_CNPJ");
    d.AddShape("ppLinha1", {0, 21, 186, 0});
    struct Linha {
        const char* rotulo;
        const char* campo;
        double x, y, w;
    };
    static const Linha linhas[] = {
        {"CT-e:", "NUMERO_CTE", 4, 24, 30},         {"Série:", "SERIE_CTE", 70, 24, 15},
        {"Data:", "DATA_CARTA", 120, 24, 30},        {"Chave de Acesso:", "CHAVE_ACESSO", 4, 31, 140},
        {"Contratado:", "CONTRATADO_NOME", 4, 42, 120}, {"CPF/CNPJ:", "CONTRATADO_CPF_CNPJ", 4, 49, 60},
        {"Cidade:", "CONTRATADO_CIDADE", 90, 49, 80}, {"Placa:", "PLACA_VEICULO", 4, 56, 30},
        {"Origem:", "ORIGEM", 4, 67, 70},            {"Destino:", "DESTINO", 95, 67, 80},
        {"Valor da Carga:", "VALOR_TOTAL_CARGA", 4, 78, 40}, {"Valor do Frete:", "VALOR", 4, 88, 40},
        {"Adiantamento:", "VALOR_ADIANTAMENTO", 70, 88, 40}, {"Saldo a Pagar:", "VALOR_SALDO", 130, 88, 30},
    };
    int n = 0;
    for (const Linha& l : linhas) {
        ++n;
        // The access key's caption is the one longer than the others.
        const double rotulo = std::string(l.campo) == "CHAVE_ACESSO" ? 36 : 28;
        auto& rot = d.AddLabel("ppLabelCampo" + std::to_string(n), {l.x, l.y, rotulo, 5}, l.rotulo);
        rot.font.Bold = true;
        d.AddDBText(std::string("ppDB") + l.campo, {l.x + rotulo, l.y, l.w, 5}, l.campo);
    }
    d.AddMemo("ppMemoDeclaracao", {4, 100, 178, 12},
              "Declaro ter recebido a carga descrita no conhecimento acima em perfeitas condições e me "
              "responsabilizo pelo seu transporte até o destino, nos termos desta carta frete.");
    d.AddShape("ppLinhaAssinatura", {20, 130, 70, 0});
    d.AddLabel("ppLabelAssinatura", {20, 131, 70, 5}, "Assinatura do Contratado").Alignment = report::Align::Center;
    d.AddShape("ppLinhaEmpresa", {100, 130, 70, 0});
    d.AddLabel("ppLabelAssinaturaEmpresa", {100, 131, 70, 5}, "Empresa Contratante").Alignment = report::Align::Center;
    auto& marca = d.AddLabel("ppLabelRascunho", {0, 56, 186, 14}, "RASCUNHO - SEM VALOR");
    marca.font.Size = 26;
    marca.font.Bold = true;
    marca.font.color = report::Color::Silver();
    marca.Alignment = report::Align::Center;
    marca.Enabled = rascunho;
}

void SaiDoRelatorio(report::BandedReport& r, bool imprimir) {
    if (!imprimir) {
        Preview(&r);
        return;
    }
    report::PrintOptions opcoes;
    opcoes.jobName = r.Title;
    report::PrintDocument(r.Prepare(), opcoes);
}

// The numbers of the letters of a query, joined by ", ".
std::string NumerosCartas(db::Dataset& d) {
    std::string lista;
    for (d.First(); !d.Eof(); d.Next())
        lista += (lista.empty() ? "" : ", ") + Texto(d.FieldByName("SEQUENCIAL_CARTA_FRETE"));
    d.First();
    return lista;
}

}  // namespace

void TF_eDoc::ConstroiConsultasImpressao() {
    // The letters of the selected CT-e (key 1) never printed (key 6) and
    // already printed (key 5).
    Q_CartaFrete = CriaConsulta(this, "Q_CartaFrete");
    Q_CartaFrete->SQL.SetText(std::string(kColunasCartaFrete) +
                              "   AND CF.ID_CTE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 6)"
                              " ORDER BY C.NUMERO_DOCUMENTO, CF.SEQUENCIAL_CARTA_FRETE");
    DS_CartaFrete = std::make_unique<db::DataSource>(Q_CartaFrete);
    DS_CartaFrete->Name = "DS_CartaFrete";
    Q_CartaFreteImpressa = CriaConsulta(this, "Q_CartaFreteImpressa");
    Q_CartaFreteImpressa->SQL.SetText(std::string(kColunasCartaFrete) +
                                      "   AND CF.ID_CTE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)"
                                      " ORDER BY C.NUMERO_DOCUMENTO, CF.SEQUENCIAL_CARTA_FRETE");
    Q_CartaFrete->AfterOpen = [](db::Dataset& d) { FormataCartaFrete(d); };
    Q_CartaFreteImpressa->AfterOpen = [](db::Dataset& d) { FormataCartaFrete(d); };

    Upd_ImpressaoCartaFrete.Name = "Upd_ImpressaoCartaFrete";
    Upd_ImpressaoCartaFrete.InsertSQL.SetText(
        "INSERT INTO KORVA_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO, ID_CTE_CARTA_FRETE, DATA_EMISSAO,"
        " USUARIO) VALUES (:ID_CTE_CARTA_FRETE_EMISSAO, :ID_CTE_CARTA_FRETE, :DATA_EMISSAO, :USUARIO)");
    qryImpressaocartaFrete = desenho::ConsultaGravavel(
        this, "qryImpressaocartaFrete",
        "SELECT E.ID_CTE_CARTA_FRETE_EMISSAO, E.ID_CTE_CARTA_FRETE, E.DATA_EMISSAO, E.USUARIO"
        "  FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO E WHERE E.ID_CTE_CARTA_FRETE = :ID_CTE_CARTA_FRETE",
        Upd_ImpressaoCartaFrete, DS_ImpressaoCartaFrete);

    // The stub list of the notes under key 13.
    Q_Canhotos = CriaConsulta(this, "Q_Canhotos");
    Q_Canhotos->SQL.SetText(
        "SELECT NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, NF.NOME_DEST, NF.VALOR_TOTAL,"
        "       NF.CHAVE_ACESSO, E.CIDADE || ' - ' || E.UF CIDADE_DEST, R.NUMERO_ROMANEIO,"
        "       EMP.RAZAO_SOCIAL NOME_EMPRESA"
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
        " WHERE NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 13)"
        " ORDER BY R.NUMERO_ROMANEIO, NF.NUMERO_DOCUMENTO");
    Q_Canhotos->AfterOpen = [](db::Dataset& d) { FormataCanhotos(d); };
    // After the documents of loads: the invoices of the loads' clients
    // (key 14) whose stub has not come back after the company's days, when
    // the company asks for the list; shown in the stub list's layout.
    Q_Relatorio = CriaConsulta(this, "Q_Relatorio");
    Q_Relatorio->SQL.SetText(SqlCanhotosPendentes());
    Q_Relatorio->AfterOpen = Q_Canhotos->AfterOpen;
    FonteCanhotos = std::make_unique<report::DatasetSource>(*Q_Canhotos);
    ppRelatorio = std::make_unique<report::BandedReport>();
    ppImage3 = MontaRelacaoCanhotos(*ppRelatorio, FonteCanhotos.get());
    ppRelatorio->BeforePrint = [this](report::BandedReport& s) { ppRelatorioBeforePrint(s); };
}

// ---- freight letters

void TF_eDoc::imprimeCartaFrete(bool imprimir) {
    LimpaClausulaIn(5);
    LimpaClausulaIn(6);
    habilitarBotoes(false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    db::Query* selecao = selecionarCTe();
    if (selecao->IsEmpty()) {
        ui::MessageDlg("Nenhum Documento Selecionado para ser Impresso!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        if (Texto(selecao->FieldByName("SITUACAO")) != "A" && Numero(selecao->FieldByName("FORMA_EMISSAO")) == 1) {
            ui::MessageDlg("O CT-e " + Texto(selecao->FieldByName("NUMERO_DOCUMENTO")) +
                               " Não esta com situação Autorizada! Por favor Verifique.",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            continue;
        }
        const rtl::Variant id(Numero(selecao->FieldByName("ID_CTE")));
        InsereClausulaIn(Numero(selecao->FieldByName("IMPRESSA")) == 1 ? 5 : 6, id);
    }
    Q_CartaFreteImpressa->Close();
    Q_CartaFreteImpressa->Open();
    Q_CartaFrete->Close();
    Q_CartaFrete->Open();
    if (!Q_CartaFrete->IsEmpty()) {
        for (Q_CartaFrete->First(); !Q_CartaFrete->Eof(); Q_CartaFrete->Next())
            registrarEmissaoCartaFrete(Numero(Q_CartaFrete->FieldByName("SEQUENCIAL_CARTA_FRETE")));
        report::DatasetSource fonte(*Q_CartaFrete);
        report::BandedReport ppCartaFrete;
        MontaCartaFrete(ppCartaFrete, fonte, false);
        SaiDoRelatorio(ppCartaFrete, imprimir);
    }
    if (!Q_CartaFreteImpressa->IsEmpty()) reimprimirCartaFrete(imprimir);
}

void TF_eDoc::registrarEmissaoCartaFrete(double sequencialCartaFrete) {
    db::Query& q = *qryImpressaocartaFrete;
    if (!q.Active()) {
        q.ParamByName("ID_CTE_CARTA_FRETE").SetValue(rtl::Variant(sequencialCartaFrete));
        q.Open();
    }
    q.Append();
    q.FieldByName("ID_CTE_CARTA_FRETE_EMISSAO")
        .SetValue(rtl::Variant(ProximoSequencial("KORVA_FIS.SQ_CTE_CARTA_FRETE_EMISSAO")));
    q.FieldByName("ID_CTE_CARTA_FRETE").SetValue(rtl::Variant(sequencialCartaFrete));
    q.FieldByName("DATA_EMISSAO").SetValue(rtl::Variant::FromDateTime(DataHoraServidor()));
    q.FieldByName("USUARIO").SetValue(rtl::Variant(rtl::UpperCase(rtl::Trim(UsuarioBanco()))));
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
}

void TF_eDoc::reimprimirCartaFrete(bool imprimir) {
    db::Query* cartas = Q_CartaFreteImpressa;
    bool rascunho = true;
    const bool autorizado =
        !ValorConsulta("SELECT P.USUARIO FROM KORVA_FIS.PARAMETROS_USUARIO_2VIA P WHERE UPPER(P.USUARIO) = :USUARIO",
                       {{"USUARIO", rtl::Variant(rtl::UpperCase(rtl::Trim(UsuarioBanco())))}})
             .IsNullOrEmpty();
    if (autorizado) {
        auto* pergunta = ui::Create<TF_ReimpressaoCartaFrete>(this);
        rtl::ScopeExit libera([pergunta] { pergunta->Free(); });
        pergunta->lblMensagem->Caption = "Carta Frete  Nº [" + NumerosCartas(*cartas) + "] já impressa.";
        if (pergunta->ShowModal() != ui::mrOk) return;
        rascunho = pergunta->chkModoRascunho->Checked();
        if (!rascunho)
            for (cartas->First(); !cartas->Eof(); cartas->Next())
                registrarEmissaoCartaFrete(Numero(cartas->FieldByName("SEQUENCIAL_CARTA_FRETE")));
    }
    cartas->First();
    report::DatasetSource fonte(*cartas);
    report::BandedReport ppCartaFrete;
    MontaCartaFrete(ppCartaFrete, fonte, rascunho);
    SaiDoRelatorio(ppCartaFrete, imprimir);
}

// ---- delivery stubs

void TF_eDoc::imprimeRelacaoCanhotos(bool visualizar) {
    std::vector<std::string> recusadas;
    const std::vector<double> notas = notasComComprovante(*Q_NFeSelecionada, recusadas);
    LimpaClausulaIn(13);
    for (double id : notas) InsereClausulaIn(13, rtl::Variant(id));
    Q_Canhotos->Close();
    Q_Canhotos->Open();
    if (Q_Canhotos->IsEmpty()) return;
    SaiDoRelatorio(*ppRelatorio, !visualizar);
}

void TF_eDoc::ppRelatorioBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage3); }

bool TF_eDoc::imprimeCanhotosPendentes() { return MostraCanhotosPendentes(*Q_Relatorio, *ppRelatorio); }

}  // namespace korva
