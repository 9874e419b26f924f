// The homologation divergence report: its query, the Letter layout (header
// with logo, title and the pair's account data, one line per changed
// field whose values wrap in their columns, footer with user, issue time
// and page n/N) and its printing through the report viewer.
#include "printing/U_Rel_DivergenciaHomologacao.h"

#include "banking/U_HomologacaoBoleto.h"

#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace korva {

TF_Rel_DivergenciaHomologacao* F_Rel_DivergenciaHomologacao = nullptr;

namespace {

constexpr const char* kTitulo = "Divergências Homologação Boleto";

report::Font Arial(double tamanho, bool negrito = false, bool italico = false) {
    report::Font f;
    f.Name = "Arial";
    f.Size = tamanho;
    f.Bold = negrito;
    f.Italic = italico;
    return f;
}

}  // namespace

std::string SqlDivergenciaHomologacaoBoleto() {
    // The bank's code and name both come from the account's own bank: for a
    // title collected through a correspondent account that is the
    // correspondent's bank, the one the listed account belongs to.
    return "SELECT /*PRG# 9070*/ D.SEQUENCIAL_CONTA_CORRENTE,\n"
           "       E.ID_ESPECIE_COBRANCA || ' - ' || E.DESCRICAO ESPECIE_COBRANCA_DESCRICAO,\n"
           "       D.SEQUENCIAL_TITULO_RECEBER,\n"
           "       '(' || LPAD(TO_CHAR(T.CODIGO_EMPRESA), 2, '0') || ')' || EMP.RAZAO_SOCIAL RAZAO_SOCIAL,\n"
           "       B.CODIGO_BANCO || ' - ' || B.NOME BANCO_DESCRICAO,\n"
           "       A.CODIGO_AGENCIA || ' - ' || A.NOME AGENCIA_DESCRICAO,\n"
           "       CC.NUMERO_CONTA || '-' || CC.DIGITO_CONTA || ' - ' || CC.NOME CONTA_DESCRICAO,\n"
           "       D.CAMPO_ALTERADO, D.VALOR_ANTIGO, D.VALOR_NOVO\n"
           "  FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO D\n"
           " INNER JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = D.SEQUENCIAL_CONTA_CORRENTE\n"
           " INNER JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER\n"
           " INNER JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
           " INNER JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = D.ID_ESPECIE_COBRANCA\n"
           " INNER JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
           " INNER JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
           " ORDER BY D.CAMPO_ALTERADO";
}

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao(ui::Component* owner) : TFilter(owner) {
    Name = "F_Rel_DivergenciaHomologacao";
    Caption = kTitulo;
    Q_DivergenciaHomologacaoBoleto = CriaConsulta(this, "Q_DivergenciaHomologacaoBoleto");
    Q_DivergenciaHomologacaoBoleto->SQL.SetText(SqlDivergenciaHomologacaoBoleto());
    DS_DivergenciaHomologacaoBoleto = std::make_unique<db::DataSource>(Q_DivergenciaHomologacaoBoleto);
    // The pipeline reads the query as it is; Pr_ImprimeDivergenciaHomologacao opens it.
    ppBDEP_DivergenciaHomologacao = std::make_unique<report::DatasetSource>(*Q_DivergenciaHomologacaoBoleto);
    LabelManutencao = desenho::Rotulo(this, this, "LabelManutencao",
                                      "Relatório ppR_DivergenciaHomologacao: as linhas vêm de "
                                      "KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (última conferência da sessão).",
                                      8, 8);
    CriaRelatorio();
}

void TF_Rel_DivergenciaHomologacao::CriaRelatorio() {
    using report::BandKind;
    using report::Rect;
    ppR_DivergenciaHomologacao = std::make_unique<TppReport>();
    TppReport& r = *ppR_DivergenciaHomologacao;
    r.Title = kTitulo;
    r.Page = report::PageSize::Custom(215.9, 279.4);  // Letter
    r.Margins = {6.35, 6.35, 6.35, 6.35};
    r.DataSet = ppBDEP_DivergenciaHomologacao.get();
    r.BeforePrint = [this](report::BandedReport&) { ppR_DivergenciaHomologacaoBeforePrint(); };
    const double largura = r.PageWidth();

    report::Band& cabecalho = r.AddBand(BandKind::PageHeader, "ppHeaderBand1", 38.6);
    ppImageLogo = &cabecalho.AddImage("ppImage1", Rect{0.8, 1.3, 40.7, 16.1});
    ppImageLogo->Stretch = false;  // centred, aspect kept
    ppLabelTitulo = &cabecalho.AddLabel("ppLabelTitulo", Rect{202.7 - 120, 12.7, 120, 5}, kTitulo);
    ppLabelTitulo->font = Arial(11, true);
    ppLabelTitulo->Alignment = report::Align::Right;
    cabecalho.AddShape("ppLine1", Rect{0, 18.0, largura, 0});
    const struct {
        const char* rotulo;
        const char* campo;
        double topo;
    } linhas[] = {{"Empresa:", "RAZAO_SOCIAL", 18.8},
                  {"Banco:", "BANCO_DESCRICAO", 21.9},
                  {"Agência:", "AGENCIA_DESCRICAO", 24.7},
                  {"Conta Corrente:", "CONTA_DESCRICAO", 27.7},
                  {"Espécie Cobrança:", "ESPECIE_COBRANCA_DESCRICAO", 30.7}};
    int n = 0;
    for (const auto& l : linhas) {
        ++n;
        cabecalho.AddLabel("ppLabelCab" + std::to_string(n), Rect{1.6, l.topo, 22, 3}, l.rotulo).font =
            Arial(7, false, true);
        cabecalho.AddDBText("ppDBTextCab" + std::to_string(n), Rect{24.2, l.topo, 152.4, 3}, l.campo).font =
            Arial(7, false, true);
    }
    cabecalho.AddShape("ppLine2", Rect{0, 34.0, largura, 0});
    const struct {
        const char* titulo;
        double esquerda, largura;
    } colunas[] = {{"Campo Alterado", 0.5, 71}, {"Valor Antigo", 73.2, 64}, {"Valor Novo", 138.2, 65}};
    n = 0;
    for (const auto& c : colunas)
        cabecalho.AddLabel("ppLabelColuna" + std::to_string(++n), Rect{c.esquerda, 35.1, c.largura, 3}, c.titulo)
            .font = Arial(7, true);
    cabecalho.AddShape("ppLine3", Rect{0, 38.6, largura, 0});

    // Each column grows the line to hold its whole text, broken at words;
    // a label longer than its column (the count divergence) wraps too.
    report::Band& detalhe = r.AddBand(BandKind::Detail, "ppDetailBand1", 2.4);
    const struct {
        const char* nome;
        const char* campo;
        double esquerda, largura;
    } valores[] = {{"ppDBMemoCampo", "CAMPO_ALTERADO", 0.6, 71.8},
                   {"ppDBMemoAntigo", "VALOR_ANTIGO", 73.1, 64.4},
                   {"ppDBMemoNovo", "VALOR_NOVO", 138.1, 65.5}};
    for (const auto& v : valores) {
        report::Memo& m = detalhe.AddMemo(v.nome, Rect{v.esquerda, 0, v.largura, 2.4}, {}, true);
        m.DataField = v.campo;
        m.font = Arial(7);
    }

    report::Band& rodape = r.AddBand(BandKind::PageFooter, "ppFooterBand1", 4.0);
    rodape.AddShape("ppLine4", Rect{0, 0, largura, 0});
    rodape.AddLabel("ppLabelSistema", Rect{0.5, 0.2, 60, 3.6}, "TALVOREN Software").font = Arial(8);
    rodape.AddLabel("ppLabelUsuarioRotulo", Rect{68.5, 0.2, 11, 3.6}, "Usuário:").font = Arial(8);
    ppLabelUsuario = &rodape.AddLabel("ppLabelUsuario", Rect{79.9, 0.2, 46, 3.6}, "");
    ppLabelUsuario->font = Arial(8);
    rodape.AddLabel("ppLabelEmissaoRotulo", Rect{127.3, 0.2, 11.5, 3.6}, "Emissão:").font = Arial(8);
    ppLabelEmissao = &rodape.AddLabel("ppLabelEmissao", Rect{139.2, 0.2, 40, 3.6}, "");
    ppLabelEmissao->font = Arial(8);
    rodape.AddSysData("ppSystemVariablePagina", Rect{193.7, 0.2, 9.5, 3.6}, report::SysDataKind::PageOfPages).font =
        Arial(8);
}

void TF_Rel_DivergenciaHomologacao::ppR_DivergenciaHomologacaoBeforePrint() {
    ppLabelEmissao->Caption = rtl::FormatDateTime("dd/mm/yyyy h:nn", rtl::GetClock().Now());
    if (logoCarregado_ || !ppImageLogo->Enabled) return;
    logoCarregado_ = true;
    try {
        ppImageLogo->Picture = ImagemLogotipoEmpresa();
    } catch (const std::exception&) {
        // The report prints without the logo.
    }
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao() {
    rtl::ScopeExit fecha([this] { Q_DivergenciaHomologacaoBoleto->Close(); });
    Q_DivergenciaHomologacaoBoleto->Close();
    Q_DivergenciaHomologacaoBoleto->Open();
    ppLabelUsuario->Caption = UsuarioBanco();
    ppLabelTitulo->Caption = kTitulo;
    // The report goes to the screen: the viewer, from which the user prints or exports.
    auto* preview = ui::Create<TF_Preview>(this);
    rtl::ScopeExit libera([preview] { preview->Free(); });
    preview->Execute(ppR_DivergenciaHomologacao.get());
}

void ImprimeDivergenciaHomologacao() {
    auto* f = ui::Create<TF_Rel_DivergenciaHomologacao>(ui::Application);
    F_Rel_DivergenciaHomologacao = f;
    rtl::ScopeExit libera([f] {
        if (F_Rel_DivergenciaHomologacao == f) F_Rel_DivergenciaHomologacao = nullptr;
        f->Free();
    });
    f->Pr_ImprimeDivergenciaHomologacao();
}

namespace {
// The slip run shows this report when it refuses a slip of a changed homologated account.
const bool relatorioRegistrado = (RegistraRelatorioDivergenciaHomologacao(ImprimeDivergenciaHomologacao), true);
}  // namespace

}  // namespace korva
