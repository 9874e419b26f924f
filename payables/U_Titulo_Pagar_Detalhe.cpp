// The payable detail's design (the place of its form design file): header,
// the thirteen tabs with the controls the rules name, the datasets of the
// row families; and its lifecycle. The rules live in the concern files.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/db/dataset.h"

namespace korva {

TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;

namespace {

using namespace desenho;

db::Query* Consulta(ui::Component* dono, const char* nome, std::unique_ptr<db::DataSource>* fonte = nullptr) {
    db::Query* q = CriaConsulta(dono, nome);
    if (fonte) {
        *fonte = std::make_unique<db::DataSource>(q);
        (*fonte)->Name = std::string("DS_") + (nome + 2);
    }
    return q;
}

}  // namespace

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(ui::Component* owner, db::DataSource* ds)
    : TF_DetailGrid2(owner), DS_TituloPagar(ds) {
    Name = "F_Titulo_Pagar_Detalhe";
    Caption = "Título Pagar Detalhe";
    SetBounds(0, 0, 960, 580);

    ToolButton3 = CriaDivisorBarra(this, ToolBar1, "ToolButton3");
    b_parcela = CriaBotaoBarra(this, ToolBar1, "b_parcela", "G&erar Parcelas", "Gera as parcelas do Título");
    b_parcela->Width = 110;

    // Header.
    Panel1 = Painel(this, this, "Panel1", ui::Align::alTop, 132);
    Pesquisas(this, Panel1, ds,
              {{"Label13", "Local", 8, 4, "DBEdit13", &DBEdit13, "CODIGO_EMPRESA_LOCAL", 50, "B_Local", &B_Local,
                "Pesquisa Local de Cobrança", "DBText13", &DBText13, "RAZAO_SOCIAL_LOCAL", 86, 250, 16, nullptr, 2},
               {"Label20", "Empresa", 346, 4, "DBEdit20", &DBEdit20, "CODIGO_EMPRESA", 50, "b_Empresa", &b_Empresa,
                "Pesquisa Empresa", "DBText20", &DBText20, "RAZAO_SOCIAL_EMPRESA", 424, 130, 16, nullptr, 2},
               {"Label15", "Espécie", 8, 44, "DBEdit15", &DBEdit15, "CODIGO_ESPECIE", 50, "B_Especie", &B_Especie,
                "Pesquisa Espécie", "DBText15", &DBText15, "DESCRICAO_ESPECIE_TITULO", 86, 160, 16, nullptr, 2}});
    Rotulo(this, Panel1, "Label1", "Número", 256, 44);
    DBEdit1 = Campo(this, Panel1, "DBEdit1", ds, "NUMERO_TITULO", 256, 60, 120);
    Pesquisas(this, Panel1, ds,
              {{"Label2", "Fornecedor", 8, 84, "DBEdit2", &DBEdit2, "CODIGO_FORNECEDOR", 60, "b_Fornecedor",
                &b_Fornecedor, "Pesquisa Fornecedor", "DBText2", &DBText2, "RAZAO_SOCIAL_FORNECEDOR", 96, 250, 16,
                nullptr, 2}});
    Label3 = Rotulo(this, Panel1, "Label3", "CNPJ", 356, 84);
    DBText3 = Texto(this, Panel1, "DBText3", ds, "CGC_FORNECEDOR", 356, 102, 130);
    Label40 = Rotulo(this, Panel1, "Label40", "Contrato", 470, 44);
    DBEdit18 = Campo(this, Panel1, "DBEdit18", ds, "ID_CONTRATO", 470, 60, 60);
    B_Contrato = Botao(this, Panel1, "B_Contrato", "...", "Pesquisa Contrato", 532, 59);
    for (ui::Control* c : std::initializer_list<ui::Control*>{Label40, DBEdit18, B_Contrato}) c->Visible = false;
    lblDocumento = Rotulo(this, Panel1, "lblDocumento", "Documento", 470, 84);
    dbdtDocumento = Campo(this, Panel1, "dbdtDocumento", ds, "DOCUMENTO", 470, 100, 60);
    b_Matricula = Botao(this, Panel1, "b_Matricula", "...", "Pesquisa Matrícula", 532, 99);
    for (ui::Control* c : std::initializer_list<ui::Control*>{lblDocumento, dbdtDocumento, b_Matricula})
        c->Visible = false;
    RG_Origem = Cria<ui::DBRadioGroup>(this, Panel1, "RG_Origem");
    RG_Origem->Caption = "Origem";
    RG_Origem->SetBounds(600, 2, 340, 128);
    RG_Origem->Columns = 2;
    RG_Origem->DataSource = ds;
    RG_Origem->DataField = "ORIGEM";
    Label32 = Rotulo(this, Panel1, "Label32", "Emissão", 386, 84);
    Label32->Visible = false;
    lblSituacao = Rotulo(this, Panel1, "lblSituacao", "Situação", 386, 44);
    DBText1 = Texto(this, Panel1, "DBText1", ds, "SITUACAO", 386, 62, 80);

    PageControl1 = Cria<ui::PageControl>(this, this, "PageControl1");
    PageControl1->Align = ui::Align::alClient;

    // "Documento".
    TabSheet1 = Aba(this, PageControl1, "TabSheet1", "Documento");
    Label6 = Rotulo(this, TabSheet1, "Label6", "Emissão", 8, 4);
    DBDateEdit1 = Campo(this, TabSheet1, "DBDateEdit1", ds, "DATA_EMISSAO", 8, 20, 90);
    DBDateEdit1->Enabled = false;
    CamposRotulados(this, TabSheet1, ds,
                    {{"Label7", "Vencimento Original", 108, 4,
                      "DBDateEdit2", &DBDateEdit2, "DATA_VENCIMENTO_ORIGINAL", 90},
                     {"Label8", "Vencimento", 240, 4, "DBDateEdit3", &DBDateEdit3, "DATA_VENCIMENTO", 90}});
    Pesquisas(this, TabSheet1, ds,
              {{"Label9", "Moeda", 340, 4, "DBEdit4", &DBEdit4, "CODIGO_INDICE", 40, "b_indice", &b_indice,
                "Pesquisa Moeda", "DBText4", &DBText4, "DESCRICAO_INDICE", 408, 140, 16, nullptr, 2}});
    Rotulo(this, TabSheet1, "Label10", "Valor", 560, 4);
    DBEdit7 = Campo(this, TabSheet1, "DBEdit7", ds, "VALOR", 560, 20, 110);

    Rotulo(this, TabSheet1, "Label11", "Multa", 8, 48);
    dbMultaPerc = Campo(this, TabSheet1, "dbMultaPerc", ds, "JUROS_MULTA", 8, 64, 50);
    DBEdit8 = Campo(this, TabSheet1, "DBEdit8", ds, "MULTA", 60, 64, 80);
    Rotulo(this, TabSheet1, "Label12", "Mora Diária", 150, 48);
    dbMoraPerc = Campo(this, TabSheet1, "dbMoraPerc", ds, "JUROS_MORA", 150, 64, 50);
    DBEdit9 = Campo(this, TabSheet1, "DBEdit9", ds, "MORA_DIARIA", 202, 64, 80);
    CamposRotulados(this, TabSheet1, ds,
                    {{"Label14", "Valor Juros", 292, 48, "DBEdit12", &DBEdit12, "VALOR_JUROS", 80},
                     {"Label16", "Taxa de Boleto", 382, 48, "dbEdtTaxaBoleto", &dbEdtTaxaBoleto, "TAXA_BOLETO", 80},
                     {"Label17", "Despesas", 472, 48, "DBEdit14", &DBEdit14, "DESPESAS", 80}});
    Rotulo(this, TabSheet1, "Label18", "Abatimento", 562, 48);
    DBText14 = Texto(this, TabSheet1, "DBText14", ds, "ABATIMENTO", 562, 66, 90);

    Rotulo(this, TabSheet1, "Label19", "Desconto", 8, 92);
    AdrockDBCalcEdit4 = Campo(this, TabSheet1, "AdrockDBCalcEdit4", ds, "DESCONTO", 8, 108, 80);
    DBComboBox1 = Ligado<ui::DBComboBox>(this, TabSheet1, "DBComboBox1", ds, "DESC_TIPO_DESCONTO", 90, 108, 40, 21);
    DBComboBox1->Items = {"%", "$"};
    DBComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
    CamposRotulados(this, TabSheet1, ds,
                    {{"Label21", "Até", 140, 92, "DBDateEdit4", &DBDateEdit4, "DATA_DESCONTO", 90},
                     {"Label22", "Desconto Diário Até Vencimento", 240, 92,
                      "DBEdit16", &DBEdit16, "DESCONTO_DIARIO", 80}});
    Rotulo(this, TabSheet1, "Label23", "Valor Atualizado", 460, 92);
    DBText16 = Texto(this, TabSheet1, "DBText16", ds, "VALOR_ATUALIZADO", 460, 110, 100);
    Label45 = Rotulo(this, TabSheet1, "Label45", "Cotação Dia", 570, 92);
    DBText28 = Texto(this, TabSheet1, "DBText28", ds, "COTACAO_DIA", 570, 110, 180);

    Pesquisas(this, TabSheet1, ds,
              {{"Label24", "Banco Portador", 8, 136, "DBEdit10", &DBEdit10, "CODIGO_BANCO", 50, "b_Banco", &b_Banco,
                "Pesquisa Banco", "DBText10", &DBText10, "NOME_BANCO", 86, 200, 16, nullptr, 2}});
    Rotulo(this, TabSheet1, "Label25", "Nº Título Banco", 296, 136);
    DBEdit11 = Campo(this, TabSheet1, "DBEdit11", ds, "NUMERO_TITULO_BANCO", 296, 152, 140);
    // The sales order, shown only for a payable settled by compensation.
    pnlOrdemVenda = Painel(this, TabSheet1, "pnlOrdemVenda", ui::Align::alNone, 44);
    pnlOrdemVenda->SetBounds(446, 136, 252, 44);
    pnlOrdemVenda->Visible = false;
    lblOrdemVenda = Rotulo(this, pnlOrdemVenda, "lblOrdemVenda", "", 114, 18);
    Rotulo(this, pnlOrdemVenda, "Label26", "Ordem de Venda", 0, 0);
    edtOrdemExp = Campo(this, pnlOrdemVenda, "edtOrdemExp", ds, "ID_ORDEM_VENDA", 0, 16, 80);
    btnOrdemVenda = Botao(this, pnlOrdemVenda, "btnOrdemVenda", "...", "Pesquisa Ordem de Venda", 82, 15);

    gbUsuarios = Grupo(this, TabSheet1, "gbUsuarios", "Usuários", ui::Align::alNone, 0);
    gbUsuarios->SetBounds(8, 182, 920, 64);
    int l = 8;
    for (auto [usuario, data, titulo] :
         {std::tuple{"USUARIO_CRIACAO", "DATA_CRIACAO", "Criação"}, {"USUARIO_VISTO", "DATA_VISTO", "Visto"},
          {"USUARIO_APROVACAO", "DATA_APROVACAO", "Aprovação"},
          {"USUARIO_REDIRECIONAMENTO", "DATA_HORA_REDIRECIONAMENTO", "Redirecionamento"}}) {
        Rotulo(this, gbUsuarios, (std::string("lbl") + usuario).c_str(), titulo, l, 14);
        Texto(this, gbUsuarios, (std::string("txt") + usuario).c_str(), ds, usuario, l, 28, 180);
        Texto(this, gbUsuarios, (std::string("txt") + data).c_str(), ds, data, l, 44, 180);
        l += 188;
    }

    PageControl2 = Cria<ui::PageControl>(this, TabSheet1, "PageControl2");
    PageControl2->SetBounds(8, 252, 920, 110);
    tbsObservacao = Aba(this, PageControl2, "tbsObservacao", "Observação");
    edmObservacao = Ligado<ui::DBMemo>(this, tbsObservacao, "edmObservacao", ds, "OBSERVACAO", 0, 0, 750, 80);
    edmObservacao->Align = ui::Align::alClient;
    edmObservacao->MaxLength = 1024;
    tbsObservacaoPagEletronico =
        Aba(this, PageControl2, "tbsObservacaoPagEletronico", "Observação Pagamento Eletrônico");
    edmObservacaoPagEletronico = Ligado<ui::DBMemo>(this, tbsObservacaoPagEletronico, "edmObservacaoPagEletronico",
                                                    ds, "OBSERVACAO_PAGFOR", 0, 0, 750, 80);
    edmObservacaoPagEletronico->Align = ui::Align::alClient;
    edmObservacaoPagEletronico->MaxLength = 40;

    // "Distribuição Financeira".
    TabSheet2 = Aba(this, PageControl1, "TabSheet2", "Distribuição Financeira");
    Q_Custo_Titulo_Pagar =
        desenho::ConsultaGravavel(this, "Q_Custo_Titulo_Pagar", "", Upd_Custo_Titulo_Pagar, DS_Custo_Titulo_Pagar);
    Upd_Custo_Titulo_Pagar.Name = "Upd_Custo_Titulo_Pagar";
    Q_Total_Custo = Consulta(this, "Q_Total_Custo", &DS_Total_Custo);
    ui::Panel* totais = Painel(this, TabSheet2, "Panel10", ui::Align::alTop, 44);
    Rotulo(this, totais, "Label27", "Valor Título", 8, 4);
    Texto(this, totais, "DBText11", ds, "VALOR", 8, 22, 100);
    Rotulo(this, totais, "Label28", "Distribuído", 130, 4);
    Texto(this, totais, "DBText17", DS_Total_Custo.get(), "VALOR_DISTRIBUIDO", 130, 22, 100);
    Rotulo(this, totais, "Label29", "A Distribuir", 250, 4);
    DBText12 = Texto(this, totais, "DBText12", DS_Total_Custo.get(), "A_DISTRIBUIR", 250, 22, 100);
    Panel12 = Painel(this, totais, "Panel12", ui::Align::alRight, 330);
    Rotulo(this, Panel12, "Label43", "Tabela", 4, 4);
    Edit2 = Cria<ui::Edit>(this, Panel12, "Edit2");
    Edit2->SetBounds(4, 20, 60, 21);
    SpeedButton4 = Botao(this, Panel12, "SpeedButton4", "...", "Pesquisa Tabela de Rateio", 66, 19);
    SpeedButton5 = Botao(this, Panel12, "SpeedButton5", "Aplicar", "Aplica a Tabela de Rateio", 92, 19, 60);
    Label44 = Rotulo(this, Panel12, "Label44", "", 156, 22);
    Panel12->Visible = false;
    Botoes(this, TabSheet2, "Panel11",
           {{"b_adiciona", &b_adiciona, "A&diciona"}, {"b_modifica", &b_modifica, "M&odifica"},
            {"b_exclui", &b_exclui, "E&xclui"}});
    DBGrid2 = Grade(this, TabSheet2, "DBGrid2", DS_Custo_Titulo_Pagar.get(),
                    {{"VALOR", "Valor", 100}, {"DESCRICAO_OBJETO_CUSTO", "Objeto Custo", 250},
                     {"DESCRICAO_EMPENHO", "Empenho", 300}});

    // "Favorecido".
    tbFavorecido = Aba(this, PageControl1, "tbFavorecido", "Favorecido");
    Pesquisas(this, tbFavorecido, ds,
              {{"Label30", "Favorecido", 8, 4, "edtFavorecido", &edtFavorecido, "CODIGO_FAVORECIDO", 60,
                "btnFavorecido", &btnFavorecido, "Pesquisa Favorecido", "DBText30", nullptr, "RAZAO_FAVORECIDO", 96,
                300, 16, nullptr, 2}});
    lblCNPJ = Rotulo(this, tbFavorecido, "lblCNPJ", "CNPJ", 410, 4);
    DBEdit_CGCFavorecido = Campo(this, tbFavorecido, "DBEdit_CGCFavorecido", ds, "CGC_FAVORECIDO", 410, 20, 140);
    DBEdit_CGCFavorecido->Enabled = false;
    Rotulo(this, tbFavorecido, "Label31", "Banco", 8, 48);
    Texto(this, tbFavorecido, "DBText31", ds, "BANCO_FAV", 8, 66, 300);
    Rotulo(this, tbFavorecido, "Label33", "Agência", 320, 48);
    Texto(this, tbFavorecido, "DBText32", ds, "CODIGO_AGENCIA_FAV", 320, 66, 100);
    Rotulo(this, tbFavorecido, "Label34", "Conta Corrente", 430, 48);
    Texto(this, tbFavorecido, "DBText33", ds, "CONTA_CORRENTE_FAV", 430, 66, 140);

    // "Modalidade Pagamento".
    TabSheet4 = Aba(this, PageControl1, "TabSheet4", "Modalidade Pagamento");
    Q_Titulo_Modalidade =
        desenho::ConsultaGravavel(this, "Q_Titulo_Modalidade", "", Upd_Titulo_Modalidade, DS_Titulo_Modalidade);
    Upd_Titulo_Modalidade.Name = "Upd_Titulo_Modalidade";
    Q_Total_Modalidade = Consulta(this, "Q_Total_Modalidade", &DS_Total_Modalidade);
    Botoes(this, TabSheet4, "Panel13",
           {{"b_adiciona_modalidade", &b_adiciona_modalidade, kAdiciona},
            {"b_modifica_modalidade", &b_modifica_modalidade, kModifica},
            {"b_exclui_modalidade", &b_exclui_modalidade, kExclui}});
    DBGrid3 = Grade(this, TabSheet4, "DBGrid3", DS_Titulo_Modalidade.get(),
                    {{"CODIGO_BANCO_MODALIDADE", "Banco", 50}, {"MODALIDADE_PAGAMENTO", "Modalidade", 70},
                     {"DESCRICAO_MODALIDADE", "Descrição", 220}, {"VALOR", "Valor", 100},
                     {"CODIGO_BANCO_FORNECEDOR", "Banco Fornecedor", 100},
                     {"CODIGO_AGENCIA_FORNECEDOR", "Agencia Fornecedor", 110}, {"DIGITO_AGENCIA_FORNECEDOR", "Dígito", 44},
                     {"CONTA_CORRENTE_FORNECEDOR", "CC Fornecedor", 100}, {"DIGITO_CONTA_FORNECEDOR", "Dígito", 44}});

    // "Histórico Pagamento".
    TabSheet3 = Aba(this, PageControl1, "TabSheet3", "Histórico Pagamento");
    Q_Baixa = Consulta(this, "Q_Baixa", &DS_Baixa);
    Q_ConfigKorva = Consulta(this, "Q_ConfigKorva");
    Q_Resumo = Consulta(this, "Q_Resumo", &DS_Resumo);
    Q_Cotacao = Consulta(this, "Q_Cotacao");
    pLegenda = Painel(this, TabSheet3, "pLegenda", ui::Align::alBottom, 24);
    Rotulo(this, pLegenda, "lblLegenda", "Legenda:", 8, 5);
    Rotulo(this, pLegenda, "lblLiquidacao", "Liquidação", 70, 5)->Font.Color = ui::clNavy;
    Rotulo(this, pLegenda, "lblEstorno", "Estorno", 150, 5)->Font.Color = ui::clRed;
    pMoedaNacional = Painel(this, TabSheet3, "pMoedaNacional", ui::Align::alBottom, 44);
    lbMoedaNacional = Rotulo(this, pMoedaNacional, "lbMoedaNacional", "Moeda Nacional", 8, 4);
    LbNacional = Rotulo(this, pMoedaNacional, "LbNacional", "Liquidado", 8, 22);
    lblEmAberto = Rotulo(this, pMoedaNacional, "lblEmAberto", "Em Aberto", 200, 4);
    txtEmAberto = Rotulo(this, pMoedaNacional, "txtEmAberto", "", 200, 22);
    txtEmAberto->Width = 120;
    pMoedaEstrangeira = Painel(this, TabSheet3, "pMoedaEstrangeira", ui::Align::alBottom, 44);
    lbMoedaEstrangeira = Rotulo(this, pMoedaEstrangeira, "lbMoedaEstrangeira", "", 8, 4);
    LbEstrangeira1 = Rotulo(this, pMoedaEstrangeira, "LbEstrangeira1", "Liquidado", 8, 22);
    pCotacao = Painel(this, TabSheet3, "pCotacao", ui::Align::alBottom, 24);
    // The exchange closing of a foreign payable sits on the document tab.
    pnlFechamentoCambio = Painel(this, TabSheet1, "pnlFechamentoCambio", ui::Align::alNone, 44);
    pnlFechamentoCambio->SetBounds(700, 136, 228, 44);
    Rotulo(this, pnlFechamentoCambio, "lblFechamentoCambio", "Fechamento Câmbio", 4, 2);
    Campo(this, pnlFechamentoCambio, "DBDateEdit5", ds, "DATA_FECHAMENTO_CAMBIO", 4, 18, 90);
    Campo(this, pnlFechamentoCambio, "DBEdit17", ds, "VALOR_FECHAMENTO_CAMBIO", 100, 18, 90);
    ui::Panel* comandos = Painel(this, TabSheet3, "Panel14", ui::Align::alRight, 96);
    b_imprimir = Botao(this, comandos, "b_imprimir", "&Imprimir", "Imprime o histórico de pagamento", 4, 4, 88);
    DBGrid4 = Grade(this, TabSheet3, "DBGrid4", DS_Baixa.get(),
                    {{"DATA", "Data", 76}, {"SITUACAO", "Situação", 80}, {"DOCUMENTO", "Documento", 120},
                     {"CODIGO_BANCO", "Banco", 44}, {"NUMERO_CONTA", "Conta", 70}, {"VALOR_BRUTO", "Valor", 80},
                     {"ACRESCIMOS", "Acréscimos", 70}, {"DESCONTOS", "Descontos", 70},
                     {"VALOR_LIQUIDO", "Líquido", 80}, {"CIFRA", "Moeda", 44}, {"CONCILIADO", "Conc.", 36},
                     {"USUARIO", "Usuário", 70}});

    // "Ocorrências" and "Anexos".
    TabSheet5 = Aba(this, PageControl1, "TabSheet5", "Ocorrências");
    Q_HistoricoOcorrencia = Consulta(this, "Q_HistoricoOcorrencia");
    ui::Panel* ocorrencias = Painel(this, TabSheet5, "Panel15", ui::Align::alRight, 96);
    b_adiciona_ocorrencia = Botao(this, ocorrencias, "b_adiciona_ocorrencia", kAdiciona, "Adiciona ocorrência", 4, 4, 88);
    b_exclui_ocorrencia = Botao(this, ocorrencias, "b_exclui_ocorrencia", kExclui, "Exclui ocorrência", 4, 30, 88);
    tabAnexos = Aba(this, PageControl1, "tabAnexos", "Anexos");
    Q_TituloPagarAnexos = Consulta(this, "Q_TituloPagarAnexos");
    DBGridAnexos = Cria<ui::DBGrid>(this, tabAnexos, "DBGridAnexos");
    DBGridAnexos->Align = ui::Align::alClient;

    // "Nota Entrada" / "Compensação".
    TabSheet6 = Aba(this, PageControl1, "TabSheet6", "Nota Entrada");
    Q_NotaEntrada = Consulta(this, "Q_NotaEntrada", &DS_NotaEntrada);
    Q_Total = Consulta(this, "Q_Total", &DS_Total);
    p_Total = Painel(this, TabSheet6, "p_Total", ui::Align::alTop, 40);
    p_Total->Visible = false;
    {
        // An advance's totals: its value, what was compensated and refunded, the balance.
        const Coluna totais[] = {{"VALOR_ADIANTAMENTO", "Valor Título", 0}, {"T_COMPENSADO", "Compensado", 0},
                                 {"T_RESARCIDO", "Ressarcido", 0},          {"SALDO", "Saldo", 0}};
        int esquerda = 8;
        for (const Coluna& c : totais) {
            Rotulo(this, p_Total, std::string("lbl") + c.campo, c.titulo, esquerda, 2);
            Texto(this, p_Total, std::string("dbt") + c.campo, DS_Total.get(), c.campo, esquerda, 18, 110);
            esquerda += 130;
        }
    }
    gbNotaEntrada = Grupo(this, TabSheet6, "gbNotaEntrada", "Notas de Entrada", ui::Align::alClient, 0);
    ui::Panel* notas = Painel(this, gbNotaEntrada, "Panel16", ui::Align::alRight, 96);
    B_AnexosNotaEntrada = Botao(this, notas, "B_AnexosNotaEntrada", " &Anexos", "Anexos da nota", 4, 4, 88);
    DBGrid6 = Grade(this, gbNotaEntrada, "DBGrid6", DS_NotaEntrada.get(),
                    {{"NOTA_ENTRADA", "Nota Entrada", 80}, {"ESPECIE", "Espécie", 50}, {"SERIE", "Série", 40},
                     {"DATA_ENTRADA", "Data Entrada", 80}, {"DATA_EMISSAO", "Data Emissão", 80},
                     {"DESC_CATEGORIA", "Categoria", 160}, {"VALOR_TOTAL", "Valor Total", 90},
                     {"VALOR_PAGO", "Valor Pago", 90}, {"ADIANTAMENTO", "Valor Adiantamento", 90},
                     {"ORDEM_COMPRA", "Ordem Compra", 160}});
    gbTipoBaixa = Grupo(this, TabSheet6, "gbTipoBaixa", "Tipo Baixa", ui::Align::alBottom, 120);
    gbTipoBaixa->Visible = false;
    Q_TipoBaixa = Consulta(this, "Q_TipoBaixa", &DS_TipoBaixa);
    DBGridTipoBaixa = Grade(this, gbTipoBaixa, "DBGridTipoBaixa", DS_TipoBaixa.get(),
                            {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 70}, {"NUMERO_TITULO", "Número", 100},
                             {"RAZAO_SOCIAL", "Fornecedor", 260}, {"DATA_BAIXA", "Data Baixa", 80},
                             {"VALOR_PAGO", "Valor Pago", 100}});

    TabSheet7 = Aba(this, PageControl1, "TabSheet7", "Histórico Cancelamento PagFor");
    Q_HistoricoCancelamentoPagFor = Consulta(this, "Q_HistoricoCancelamentoPagFor", &DS_HistoricoCancelamentoPagFor);
    {
        // The title over the last two columns, on the cancellation's light yellow.
        ui::Panel* titulo = Painel(this, TabSheet7, "pnlCancelamentoPagFor", ui::Align::alTop, 20);
        ui::Panel* cancelamento = Painel(this, titulo, "pnlCancelamento", ui::Align::alNone, 0);
        cancelamento->SetBounds(592, 0, 220, 20);
        cancelamento->Caption = "Cancelamento";
        cancelamento->ParentColor = false;
        cancelamento->Color = 14548991;
        DBGridCancelamentoPagFor =
            Grade(this, TabSheet7, "DBGridCancelamentoPagFor", DS_HistoricoCancelamentoPagFor.get(),
                  {{"CHAVE", "Chave", 60}, {"NUMERO_PAGAMENTO", "Número Pagamento", 110},
                   {"DATA_PAGAMENTO", "Data Pagamento", 90}, {"MODALIDADE_PAGAMENTO", "Modalidade", 70},
                   {"RETORNO", "Retorno", 80}, {"DATA_BAIXA", "Data Baixa", 80}, {"USUARIO", "Usuário", 100},
                   {"DATA", "Data", 120}});
        for (int i = 6; i < 8; ++i) DBGridCancelamentoPagFor->Columns(i)->Color = 14548991;
    }
    tbs_Conversao = Aba(this, PageControl1, "tbs_Conversao", "Conversão");
    Q_ConversaoOrigem = Consulta(this, "Q_ConversaoOrigem", &DS_ConversaoOrigem);
    Q_ConversaoDestino = Consulta(this, "Q_ConversaoDestino", &DS_ConversaoDestino);
    Q_Conversao = Consulta(this, "Q_Conversao");
    {
        ui::Panel* cabecalho = Painel(this, tbs_Conversao, "Panel18", ui::Align::alTop, 24);
        lblConversao = Rotulo(this, cabecalho, "lblConversao", "", 8, 6);
        lblConversao->Width = 600;
        const Coluna colunas[] = {
            {"SEQUENCIAL_TITULO_PAGAR", "Chave", 60}, {"FORNECEDOR", "Fornecedor", 200},
            {"DATA_EMISSAO", "Emissão", 76},           {"DATA_VENCIMENTO", "Vencimento", 76},
            {"VALOR", "Valor", 90},                    {"CODIGO_EMPRESA_LOCAL", "Local", 44},
            {"CODIGO_EMPRESA", "Empresa", 52},          {"NUMERO_TITULO", "Número Título", 100},
            {"SEQUENCIAL_CONVERSAO", "Conversão", 64},  {"DATA_CONVERSAO", "Data", 76},
            {"CODIGO_ESPECIE", "Esp", 40}};
        ui::GroupBox* origem = Grupo(this, tbs_Conversao, "gbOrigem", "Origem", ui::Align::alTop, 150);
        dbg_Origem = Grade(this, origem, "dbg_Origem", DS_ConversaoOrigem.get(), {});
        ui::GroupBox* destino = Grupo(this, tbs_Conversao, "gbDestino", "Destino", ui::Align::alClient, 0);
        dbg_Destino = Grade(this, destino, "dbg_Destino", DS_ConversaoDestino.get(), {});
        for (ui::DBGrid* g : {dbg_Origem, dbg_Destino}) {
            for (const Coluna& c : colunas) g->AddColumn(c.campo, c.titulo, c.largura);
            g->OnDrawColumnCell = [this](ui::Component* s, ui::Canvas& c, const ui::TRect& r, int col, ui::Column* k,
                                         ui::GridDrawState st) { dbg_DestinoDrawColumnCell(s, c, r, col, k, st); };
        }
    }
    tabTitulosAdiantamento = Aba(this, PageControl1, "tabTitulosAdiantamento", "Títulos de Adiantamento");
    Q_TitulosAdiantamento = Consulta(this, "Q_TitulosAdiantamento", &DS_TitulosAdiantamento);
    DBGridTitulosAdiantamento =
        Grade(this, tabTitulosAdiantamento, "DBGridTitulosAdiantamento", DS_TitulosAdiantamento.get(),
              {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 70}, {"NUMERO_TITULO", "Número Título", 100},
               {"VALOR", "Valor Título", 100}, {"DATA_BAIXA", "Data Baixa", 80}, {"RAZAO_SOCIAL", "Fornecedor", 240},
               {"VALOR_PAGO", "Valor Pago", 100}, {"TOTAL_PAGO", "Total Pago", 100}});
    tbHistoricoCancelamentoBaixa = Aba(this, PageControl1, "tbHistoricoCancelamentoBaixa", "Hist. Cancelamento Baixa");
    Q_HistoricoCancelamento = Consulta(this, "Q_HistoricoCancelamento", &DS_HistoricoCancelamento);
    DBGridHistoricoCancelamento =
        Grade(this, tbHistoricoCancelamentoBaixa, "DBGridHistoricoCancelamento", DS_HistoricoCancelamento.get(),
              {{"DATA_CRIACAO", "Cancelamento", 120}, {"USUARIO", "Usuário", 120}, {"DATA_BAIXA", "Baixa", 90},
               {"VALOR", "Valor", 100}});
    tbsHistoricoAprovacao = Aba(this, PageControl1, "tbsHistoricoAprovacao", "Histórico Aprovação");
    Q_HistoricoAprovacao = Consulta(this, "Q_HistoricoAprovacao", &DS_HistoricoAprovacao);
    DBGridHistoricoAprovacao = Grade(this, tbsHistoricoAprovacao, "DBGridHistoricoAprovacao", DS_HistoricoAprovacao.get(),
                                     {{"DESCRICAO", "Tipo", 120}, {"USUARIO", "Usuário", 140}, {"DATA", "Data", 130}});
    Q_Parametros = Consulta(this, "Q_Parametros");
    PageControl1->ActivePage = TabSheet1;
    ProjetaDatasets();
    ProjetaInstrucoes();
    LigaCampos();
    ProjetaCusto();
    ProjetaHistorico();
    ProjetaConversao();
    LigaEncargos();
    LigaEventos();

    // Commands acting on other screens (U_Titulo_Pagar_Detalhe_comandos.cpp).
    b_parcela->OnClick = [this](ui::Component* s) { b_parcelaClick(s); };
    DBGrid4->OnDrawColumnCell = [this](ui::Component* s, ui::Canvas& c, const ui::TRect& r, int col, ui::Column* k,
                                       ui::GridDrawState st) { DBGrid4DrawColumnCell(s, c, r, col, k, st); };
    b_imprimir->OnClick = [this](ui::Component* s) { b_imprimirClick(s); };
    PopupMenuHistorico = new ui::PopupMenu(this);
    PopupMenuHistorico->Name = "PopupMenuHistorico";
    MenuItem6 = PopupMenuHistorico->AddItem("MenuItem6", "Imprime", ui::TextToShortCut("Ctrl+P"));
    MenuItem6->OnClick = [this](ui::Component* s) { b_imprimirClick(s); };
    DBGrid4->PopupMenu = PopupMenuHistorico;
    b_adiciona_modalidade->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
    b_modifica_modalidade->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
    DBGrid3->OnDblClick = [this](ui::Component* s) {
        if (b_modifica_modalidade->Enabled()) SpeedButton2Click(s);
    };
    b_exclui_modalidade->OnClick = [this](ui::Component* s) { SpeedButton3Click(s); };
    ProjetaOcorrencias();
    ProjetaAnexos();
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe() {
    // The cost-row editor belongs to the application and reads this dialog's datasets.
    if (F_Titulo_Pagar_Detalhe_Custo) F_Titulo_Pagar_Detalhe_Custo->Free();
    if (F_Titulo_Pagar_Detalhe_Ocorrencia) F_Titulo_Pagar_Detalhe_Ocorrencia->Free();
    if (F_Titulo_Pagar_Detalhe_Anexos) F_Titulo_Pagar_Detalhe_Anexos->Free();
    if (F_Titulo_Pagar_Detalhe == this) F_Titulo_Pagar_Detalhe = nullptr;
}


}  // namespace korva
