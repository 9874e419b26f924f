// The cost distribution of direct-application items: the rows the clerk
// includes for the current item, the rows an item takes from the linked
// purchase orders, and the defaults of the save (from the orders, for the
// Multi-CTe batch and for freight).
#include <string>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

double Centavos(double v) { return rtl::BankersRoundTo(v, -2); }

double Num(db::Dataset& d, const char* campo) {
    db::Field* f = d.FindField(campo);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

int Flag(db::Dataset& d, const char* campo) {
    db::Field* f = d.Active() && !d.IsEmpty() ? d.FindField(campo) : nullptr;
    return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

}  // namespace

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaEventosDistribuicao() {
    db::MemTable& t = *RxMDistribuicaoCusto;
    BIncluirDistribuicao->OnClick = [this](ui::Component*) { BIncluirDistribuicaoClick(); };
    BExcluirDistribuicao->OnClick = [this](ui::Component*) {
        if (!RxMDistribuicaoCusto->IsEmpty()) RxMDistribuicaoCusto->Delete();
    };
    t.BeforePost = [](db::Dataset& d) {
        if (Num(d, "Valor") == 0 && Num(d, "CodigoContaContabil") > 0)
            throw rtl::Exception("É necessário informar o Valor! ");
    };
    t.FieldByName("CodigoContaContabil").OnChange = [this](db::Field& f) { DistribuicaoContaChange(f); };
    t.FieldByName("CodigoObjetoCusto").OnChange = [this](db::Field& f) { DistribuicaoObjetoCustoChange(f); };
    RxMDistribuicaoCustoAux->FieldByName("CodigoObjetoCusto").OnChange = [this](db::Field& f) {
        DistribuicaoObjetoCustoChange(f);
    };
    view_Distribuicao->ColumnByFieldName("CodigoContaContabil")->Properties.OnButtonClick =
        [this](ui::Component*, int) { DistribuicaoPesquisaClick(8, "CodigoContaContabil"); };
    view_Distribuicao->ColumnByFieldName("CodigoObjetoCusto")->Properties.OnButtonClick =
        [this](ui::Component*, int) { DistribuicaoPesquisaClick(9, "CodigoObjetoCusto"); };
    // The group shows the current item's rows, for a direct-application item only.
    cxGrid1DBBandedTableView1->OnFocusedRecordChanged = [this](ui::GridTableView*, int, int) {
        db::MemTable& d = *RxMemoryData;
        if (d.IsEmpty()) return;
        const bool direta = Flag(d, "AplicacaoDireta") == 1;
        cxGrid1DBBandedTableView1->ColumnByFieldName("AplicacaoDireta")->Editing = !direta;
        MostraDistribuicaoMaterial(rtl::Trim(d.FieldByName("ProdutoPara").AsString()), direta);
    };
    mapeamento_xml::LigaF3Distribuicao(*grdDistribuicao, *view_Distribuicao);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DistribuicaoPesquisaClick(int Pesquisa, const char* Campo) {
    db::MemTable& t = *RxMDistribuicaoCusto;
    if (t.IsEmpty()) return;
    std::string codigo;
    abrePesquisaColuna(Pesquisa, codigo);
    if (codigo.empty()) return;
    if (t.State() == db::dsBrowse) t.Edit();
    t.FieldByName(Campo).SetAsString(codigo);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DistribuicaoContaChange(db::Field& f) {
    const std::string conta = rtl::Trim(f.AsString());
    if (conta.empty() || conta == "0") return;
    auto q = ConsultaAberta(
        "SELECT C.DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL C\n"
        " WHERE C.CONTA = :CONTA AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN\n"
        "       (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))",
        {{"CONTA", rtl::StrToFloatDef(conta, 0)}, {"EMPRESA", CodigoEmpresa}});
    if (q->IsEmpty()) {
        if (vImportacaoMultiCte) throw rtl::Exception("Conta Contábil não existe!");
        ui::MessageDlgCaption(".:: Informação ::.", "Conta Contábil não existe!", ui::MsgDlgType::mtInformation, ui::mbOK);
        rtl::Abort();
    }
    db::MemTable& t = *RxMDistribuicaoCusto;
    if (t.State() == db::dsBrowse) t.Edit();
    t.FieldByName("ContaContabil").SetAsString(q->Fields(0).AsString());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DistribuicaoObjetoCustoChange(db::Field& f) {
    const std::string objeto = rtl::Trim(f.AsString());
    if (objeto.empty()) return;
    const rtl::Variant descricao = BuscaValorCampo("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "",
                                                   rtl::Variant(rtl::StrToFloatDef(objeto, 0)));
    if (descricao.IsNullOrEmpty()) throw rtl::Exception("Objeto de Custo não existe!");
    db::MemTable& t = *RxMDistribuicaoCusto;
    if (t.State() == db::dsBrowse) t.Edit();
    t.FieldByName("ObjetoCusto").SetAsString(descricao.AsString());
}

double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValorTotalDistribuicaoDespesa() {
    db::MemTable& t = *RxMDistribuicaoCusto;
    if (!t.Active() || t.IsEmpty() || t.State() != db::dsBrowse) return 0;
    db::MemTable& d = *RxMemoryData;
    const int64_t item = d.FieldByName("id_item").AsInteger();
    const std::string material = rtl::Trim(d.FieldByName("ProdutoPara").AsString());
    double total = 0;
    auto marca = t.GetBookmark();
    t.DisableControls();
    t.First();
    while (!t.Eof()) {
        if (t.FieldByName("id_item").AsInteger() == item && rtl::Trim(t.FieldByName("ProdutoPara").AsString()) == material)
            total += Num(t, "VALOR_DESPESA");
        t.Next();
    }
    t.GotoBookmark(marca);
    t.EnableControls();
    return total;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaDistribuicaoDespesa() {
    db::MemTable& t = *RxMDistribuicaoCusto;
    if (t.IsEmpty()) return;
    // Read before the row goes into edit: an edited table counts nothing.
    const double distribuido = ValorTotalDistribuicaoDespesa();
    if (t.State() == db::dsBrowse) t.Edit();
    t.FieldByName("VALOR_DISTRIBUIDO").SetAsFloat(distribuido);
    t.FieldByName("A_DISTRIBUIR").SetAsFloat(Num(t, "Valor") - distribuido);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::BIncluirDistribuicaoClick() {
    db::MemTable& d = *RxMemoryData;
    if (d.IsEmpty()) return;
    // A trip-expense row is typed in its own dialog.
    const bool viagem = Flag(*q_CategoriaEntrada, "UTILIZA_DESPESA_VIAGEM") == 1;
    const double distribuido = viagem ? ValorTotalDistribuicaoDespesa() : 0;
    db::MemTable& t = *RxMDistribuicaoCusto;
    t.Append();
    t.FieldByName("Valor").SetAsFloat(0);
    t.FieldByName("id_item").SetAsInteger(d.FieldByName("id_item").AsInteger());
    t.FieldByName("ProdutoPara").SetAsString(d.FieldByName("ProdutoPara").AsString());
    t.FieldByName("CodigoAlmoxarifado").SetValue(d.FieldByName("CodigoAlmoxarifado").Value());
    t.FieldByName("VIAGEM_DESCONTAR_ADIANTAMENTO").SetAsFloat(0);
    t.FieldByName("VIAGEM_DESCONTAR_COMISSAO").SetAsFloat(0);
    if (viagem) {
        t.FieldByName("VALOR_DISTRIBUIDO").SetAsFloat(distribuido);
        t.FieldByName("A_DISTRIBUIR").SetAsFloat(Num(d, "ProdutoValorLiquido") - distribuido);
        MostraDialogoDistribuicaoViagem(this, DS_RxMDistribuicaoCusto.get(), CodigoEmpresa);
    }
    if (t.Editing()) t.Post();
    if (grdDistribuicao->CanFocus()) grdDistribuicao->SetFocus();
    view_Distribuicao->SetFocusedColumn(view_Distribuicao->ColumnByFieldName("CodigoContaContabil"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AdicionaDistribuicao(double CodigoConta, const std::string& Conta,
                                                                   double CodigoObjeto, const std::string& Objeto,
                                                                   double Valor) {
    db::MemTable& d = *RxMemoryData;
    db::MemTable& t = *RxMDistribuicaoCusto;
    t.Append();
    t.FieldByName("id_item").SetAsInteger(d.FieldByName("id_item").AsInteger());
    t.FieldByName("ProdutoPara").SetAsString(d.FieldByName("ProdutoPara").AsString());
    t.FieldByName("CodigoAlmoxarifado").SetValue(d.FieldByName("CodigoAlmoxarifado").Value());
    // The descriptions come with the row: no lookup of their own.
    auto conta = std::move(t.FieldByName("CodigoContaContabil").OnChange);
    auto objeto = std::move(t.FieldByName("CodigoObjetoCusto").OnChange);
    t.FieldByName("CodigoContaContabil").SetAsFloat(CodigoConta);
    t.FieldByName("ContaContabil").SetAsString(Conta);
    t.FieldByName("CodigoObjetoCusto").SetAsString(CodigoObjeto > 0 ? rtl::FormatFloat("0", CodigoObjeto) : "");
    t.FieldByName("ObjetoCusto").SetAsString(Objeto);
    t.FieldByName("CodigoContaContabil").OnChange = std::move(conta);
    t.FieldByName("CodigoObjetoCusto").OnChange = std::move(objeto);
    t.FieldByName("Valor").SetAsFloat(Valor);
    t.FieldByName("VIAGEM_DESCONTAR_ADIANTAMENTO").SetAsFloat(0);
    t.FieldByName("VIAGEM_DESCONTAR_COMISSAO").SetAsFloat(0);
    t.Post();
}

double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValorRateado(double Rateio, double Base) {
    db::MemTable& d = *RxMemoryData;
    return mapeamento_xml::ParteRateada(Rateio, Base, Num(d, "DescontoItem"), Num(d, "DespesasAcessorias"),
                                        Num(d, "ValorFrete")) +
           Centavos(Rateio * Num(d, "ValorIPI")) + Centavos(Rateio * Num(d, "VALOR_ICMS_ST_RETIDO"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DistribuiPelasOrdens(const std::string& Material) {
    Parametros binds;
    const std::string ordens = ListaOrdens(binds);
    if (ordens.empty()) return;
    const double material = rtl::StrToFloatDef(Material, 0);
    db::Query modo("Data_Base");
    modo.SQL.SetText("SELECT COUNT(*) FROM KORVA_MAT.SOLICITACAO_COMPRA S\n"
                     " WHERE S.ANO_PROCESSO || '/' || S.PROCESSO IN (" +
                     ordens + ")");
    LigaParametros(modo, binds);
    modo.Open();
    const bool processo = modo.Fields(0).AsFloat() > 0;

    db::MemTable& t = *RxMDistribuicaoCusto;
    t.SetFiltered(false);
    t.SetFilter("ProdutoPara = " + rtl::QuotedStr(rtl::FormatFloat("0", material)));
    t.SetFiltered(true);
    if (!t.IsEmpty()) return;

    const std::string itens =
        "  FROM KORVA_MAT.ITEM_COMPRA I\n"
        "  LEFT JOIN KORVA_MAT.ITEM_COMPRA_CUSTO C ON C.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA\n" +
        std::string(processo ? "  LEFT JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA\n" : "") +
        "  LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = " +
        (processo ? "DECODE(NVL(I.APLICACAO_DIRETA, 0), 1, C.CODIGO_EMPENHO, S.CODIGO_EMPENHO)" : "C.CODIGO_EMPENHO") +
        "\n  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = " +
        (processo ? "DECODE(NVL(I.APLICACAO_DIRETA, 0), 1, C.CODIGO_OBJETO_CUSTO, S.CODIGO_OBJETO_CUSTO)"
                  : "C.CODIGO_OBJETO_CUSTO") +
        "\n WHERE I.CODIGO_MATERIAL = :codigo_material AND I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA IN (" +
        ordens + ")\n";
    db::Query& q = *Q_RateioCusto;
    q.Close();
    if (processo)
        q.SQL.SetText(
            "SELECT I.CODIGO_MATERIAL, E.CODIGO_EMPENHO, E.DESCRICAO DESC_EMPENHO,\n"
            "       OC.CODIGO_OBJETO_CUSTO, OC.DESCRICAO DESC_OBJETO_CUSTO, SUM(I.VALOR_TOTAL) VALOR_TOTAL,\n"
            "       SUM(I.VALOR_TOTAL) / (SELECT SUM(X.VALOR_TOTAL) FROM (SELECT I.VALOR_TOTAL " +
            itens +
            ") X) RATEIO\n" + itens +
            " GROUP BY I.CODIGO_MATERIAL, E.CODIGO_EMPENHO, E.DESCRICAO, OC.CODIGO_OBJETO_CUSTO, OC.DESCRICAO\n"
            " ORDER BY 2, 4");
    else
        q.SQL.SetText(
            "SELECT I.CODIGO_MATERIAL, E.CODIGO_EMPENHO, E.DESCRICAO DESC_EMPENHO,\n"
            "       OC.CODIGO_OBJETO_CUSTO, OC.DESCRICAO DESC_OBJETO_CUSTO, C.VALOR VALOR_TOTAL, 1 RATEIO\n" +
            itens +
            " GROUP BY I.CODIGO_MATERIAL, C.VALOR, E.CODIGO_EMPENHO, E.DESCRICAO, OC.CODIGO_OBJETO_CUSTO,"
            " OC.DESCRICAO\n"
            " ORDER BY 2, 4");
    LigaParametros(q, binds);
    q.ParamByName("codigo_material").SetAsFloat(material);
    q.Open();
    db::MemTable& d = *RxMemoryData;
    while (!q.Eof()) {
        const double rateio = Num(q, "RATEIO");
        const double base = processo ? Num(d, "ProdutoValor") : Num(q, "VALOR_TOTAL");
        AdicionaDistribuicao(Num(q, "CODIGO_EMPENHO"), q.FieldByName("DESC_EMPENHO").AsString(),
                             Num(q, "CODIGO_OBJETO_CUSTO"), q.FieldByName("DESC_OBJETO_CUSTO").AsString(),
                             ValorRateado(rateio, base));
        q.Next();
    }
    q.Close();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DistribuicaoPadraoOrdens() {
    db::MemTable& t = *RxMDistribuicaoCusto;
    t.SetFiltered(false);
    if (!t.IsEmpty() || OrdensVinculadas().empty()) return;
    Parametros binds;
    const std::string ordens = ListaOrdens(binds);
    const std::string partes = mapeamento_xml::SQLPartesOrdens(ordemCompraDireta == 1, " IN (" + ordens + ")");
    db::MemTable& d = *RxMemoryData;
    auto marca = d.GetBookmark();
    // The walk must not move the grid, whose current item filters the table.
    d.DisableControls();
    rtl::ScopeExit libera([&d] { d.EnableControls(); });
    d.First();
    while (!d.Eof()) {
        if (d.FieldByName("AplicacaoDireta").AsInteger() == 1) {
            db::Query q("Data_Base");
            q.SQL.SetText(partes);
            LigaParametros(q, binds);
            q.ParamByName("MATERIAL").SetAsFloat(rtl::StrToFloatDef(d.FieldByName("ProdutoPara").AsString(), 0));
            q.Open();
            while (!q.Eof()) {
                AdicionaDistribuicao(Num(q, "CODIGO_EMPENHO"), q.FieldByName("DESC_EMPENHO").AsString(),
                                     Num(q, "CODIGO_OBJETO_CUSTO"), q.FieldByName("DESC_OBJETO_CUSTO").AsString(),
                                     ValorRateado(Num(q, "RATEIO"), Num(d, "ProdutoValor")));
                q.Next();
            }
        }
        d.Next();
    }
    d.GotoBookmark(marca);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DistribuicaoMultiCte() {
    db::MemTable& t = *RxMDistribuicaoCusto;
    t.SetFiltered(false);
    db::MemTable& d = *RxMemoryData;
    if (d.IsEmpty()) return;
    d.DisableControls();
    rtl::ScopeExit libera([&d] { d.EnableControls(); });
    d.First();
    AdicionaDistribuicao(MultiCte_CONTA, MultiCte_DESCR_CONTA_CONTABIL_MC, MultiCte_OBJETO_CUSTO,
                         MultiCte_DESCR_OBJETO_CUSTO_MC, Centavos(Num(d, "ProdutoValor")));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DistribuicaoFrete() {
    db::Query& c = *q_CategoriaEntrada;
    if (Flag(c, "FRETE") != 1) return;
    db::MemTable& d = *RxMemoryData;
    d.DisableControls();
    rtl::ScopeExit libera([&d] { d.EnableControls(); });
    double total = 0;
    d.First();
    while (!d.Eof()) {
        total += Num(d, "ProdutoValorLiquido");
        d.Next();
    }
    db::MemTable& t = *RxMDistribuicaoCusto;
    t.SetFiltered(false);
    d.First();
    if (!t.IsEmpty() || d.IsEmpty()) return;
    const double objeto = Num(c, "OBJETO_CUSTO_FRETE");
    if (Flag(c, "OBTER_CONTA_DOC_REFERENCIADO") != 0) {
        db::MemTable& r = *RxMemoryDocRelacionados;
        if (r.IsEmpty() || rtl::UpperCase(rtl::LeftStr(rtl::Trim(r.FieldByName("tipo_doc").AsString()), 1)) != "E")
            return;
        auto q = ConsultaAberta(
            "SELECT CC.CONTA, I.VALOR_TOTAL / N.VALOR_TOTAL * 100 PERC\n"
            "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
            "  JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
            "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
            "  LEFT JOIN KORVA_MAT.GRUPO_CONTA_CONTABIL G ON G.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
            "       AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO\n"
            "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = G.CONTA_ESTOQUE AND CC.CODIGO_EMPRESA ="
            " N.CODIGO_EMPRESA\n"
            " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND N.CODIGO_EMPRESA = :EMPRESA\n"
            " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA",
            {{"NOTA", Num(r, "sequencial_nota")}, {"EMPRESA", CodigoEmpresa}});
        while (!q->Eof()) {
            AdicionaDistribuicao(Num(*q, "CONTA"), "", objeto, "", Centavos(Num(*q, "PERC") * total / 100));
            q->Next();
        }
        return;
    }
    const double empenho = Num(c, "EMPENHO_FRETE");
    if (empenho != 0) AdicionaDistribuicao(empenho, "", objeto, "", Centavos(total));
}

}  // namespace korva
