// The loading report on a dot-matrix printer ("&Matricial"): per selected
// load a header, its items grouped by order with the loading order and the
// client on the first line of each, and after each shipping location the
// product summary of that location; a page closes past line 60.
#include <algorithm>
#include <map>
#include <vector>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/query.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/grids.h"
#include "printing/U_Rel_Expedicao.h"

namespace korva {

namespace {

using report::TFontes;

constexpr int kUltimaLinha = 60;  // past it the page closes
constexpr int kLinhaRodape = 63;

// One row of the report query, as the print needs it.
struct Linha {
    // Display text by field name, ready for printing. The numbers below are converted separately,
    // because grouping and formatting need values and not formatted text.
    std::map<std::string, std::string> campos;
    double romaneio = 0, local = 0, pedido = 0, quantidade = 0;
    const std::string& operator[](const std::string& c) const {
        // Static so that the reference returned for an absent column stays valid; such a column
        // prints as blank.
        static const std::string vazio;
        auto it = campos.find(c);
        return it == campos.end() ? vazio : it->second;
    }
};

// A value right-aligned so that it ends at the last column, at most
// `largura` wide (a wider value is never cut).
std::string NoFim(const std::string& texto, int coluna, int largura, int colunas) {
    // With column 74, width 10 and 80 columns the width becomes min(10, 7) = 7, so the value fills
    // columns 74 to 80.
    return AlinhaDireita(texto, std::min(largura, colunas - coluna + 1));
}

// Writes all selected loads into one print job. `linha_` is the line being written and `paginas_`
// counts the pages closed; both live on between calls, so page numbers run on from one load to the
// next. The footer has to be written before a new page is asked for, since it belongs to the page
// still open.
class Matricial {
public:
    Matricial(TF_Rel_Expedicao& tela, report::TRDprint& rd) : tela_(tela), rd_(rd) {}

    void Romaneio(const std::vector<Linha>& linhas) {
        if (linhas.empty()) return;
        // The first load uses the page the job opens with. A later one starts a new page, the load
        // before it having ended its last page with a footer.
        if (paginas_ > 0) rd_.Novapagina();
        Cabecalho(linhas.front());
        Titulos();
        double pedido = -1;
        bool primeiraDoCliente = true;
        for (size_t i = 0; i < linhas.size(); ++i) {
            const Linha& l = linhas[i];
            // Loading order and client print once per run of rows with the same order. The flag
            // forces them on the first row and again after a page change, where the order may
            // still be the same.
            if (l.pedido != pedido || primeiraDoCliente) {
                rd_.ImpF(linha_, 2, l["DESCRICAO_ORDEM_CARREGAMENTO"], {report::comp17});
                rd_.ImpF(linha_, 10, l["NOME_FANTASIA_CLIENTE"], {report::comp17});
                pedido = l.pedido;
                primeiraDoCliente = false;
            }
            rd_.ImpF(linha_, 32, l["DESCRICAO_PRODUTO"], {report::comp12});
            rd_.ImpF(linha_, 64, AlinhaDireita(rtl::FormatFloat("#####,##0.00", l.quantidade), 8), {report::comp17});
            rd_.ImpF(linha_, 72, l["CODIGO_UNIDADE_MEDIDA"], {report::comp17});
            rd_.ImpF(linha_, 74, l["TIPO_EMBARQUE"], {report::comp17});
            ++linha_;
            // Looking one row ahead tells whether the location ends here. This relies on rows
            // sorted by location; unsorted ones would close a location, and print its summary,
            // more than once.
            const Linha* proxima = i + 1 < linhas.size() ? &linhas[i + 1] : nullptr;
            const bool fimLocal = !proxima || proxima->local != l.local;
            if (!fimLocal && linha_ <= kUltimaLinha) continue;
            if (fimLocal) {
                // A location's summary is never lost: without room on this
                // page it opens the next one.
                if (linha_ >= kUltimaLinha) {
                    // The page already closes at 60 because Resumo steps down before its title,
                    // which would otherwise land on 61.
                    Rodape();
                    NovaPagina(proxima ? *proxima : l);
                }
                Resumo(l);
            }
            // A full page and the end of a location both arrive here, so the items of a new
            // location begin on a fresh page. After the load's last row only the footer is
            // written, and the next load opens its own page.
            Rodape();
            if (proxima) {
                NovaPagina(*proxima);
                Titulos();
                primeiraDoCliente = true;
            }
        }
    }

    int Paginas() const { return paginas_; }

private:
    void NovaPagina(const Linha& l) {
        rd_.Novapagina();
        Cabecalho(l);
    }

    void Cabecalho(const Linha& l) {
        // Kept as a copy so that Desce can repeat this header when a summary runs over the page.
        atual_ = l;
        rd_.ImpF(3, 25, "Expedição - Romaneio: " + l["SEQUENCIAL_ROMANEIO"], {report::expandido});
        rd_.ImpF(4, 2, "Empresa: " + tela_.combo_empresas->Text(), {report::normal});
        rd_.ImpF(5, 2, "Romaneio: " + l["SEQUENCIAL_ROMANEIO"], {report::normal});
        rd_.ImpF(6, 2, "Agente: " + l["AGENTE"], {report::normal});
        rd_.ImpF(6, 40, "Cidade: " + l["CIDADE_AGENTE"], {report::normal});
        rd_.ImpF(6, 70, "UF: " + l["UF_AGENTE"], {report::normal});
        rd_.ImpF(7, 2, "Data: " + l["DATA"], {report::normal});
        rd_.ImpF(8, 2, "Pedido: " + l["PEDIDO"], {report::normal});
        int linha = 9;
        if (!l["NUMERO_INVOICE"].empty()) {
            rd_.ImpF(9, 2, "Invoice: " + l["NUMERO_INVOICE"], {report::normal});
            rd_.ImpF(10, 2, "Ordem Venda: " + l["ID_ORDEM_VENDA"], {report::normal});
            rd_.ImpF(11, 2, "Container: " + l["NUMERO_CONTAINER"], {report::normal});
            linha = 12;
        }
        rd_.ImpF(linha, 2, "Observação: " + l["OBSERVACOES"], {report::normal});
        rd_.ImpF(linha + 1, 2, "Local Embarque : " + l["LOCAL_EMBARQUE"], {report::comp12});
        linha_ = linha + 3;
    }

    void Titulos() {
        rd_.ImpF(linha_, 2, "Carrg.", {report::comp12});
        rd_.ImpF(linha_, 10, "Cliente Nome Fantasia", {report::comp12});
        rd_.ImpF(linha_, 32, "Produto", {report::comp12});
        rd_.ImpF(linha_, 65, "QTDE", {report::comp12});
        rd_.ImpF(linha_, 70, "Unid.", {report::comp12});
        ++linha_;
    }

    void Rodape() {
        ++paginas_;
        rd_.ImpF(kLinhaRodape, 2, "Romaneio para Carregamento", {report::comp12});
        rd_.ImpF(kLinhaRodape, 74, "Pag: " + std::to_string(paginas_), {report::comp12});
    }

    // Unlike Titulos, this leaves linha_ on the caption line; the callers step down themselves.
    void TitulosResumo() {
        rd_.ImpF(linha_, 5, "Produto", {report::comp12});
        rd_.ImpF(linha_, 56, "Total(Unidades)", {report::comp12});
        rd_.ImpF(linha_, 70, "Total(Quilos)", {report::comp12});
    }

    // After each row one line down; past the last line the page closes and
    // the next one opens with the header and the summary's captions.
    void Desce() {
        ++linha_;
        if (linha_ > kUltimaLinha) {
            Rodape();
            NovaPagina(atual_);
            TitulosResumo();
            ++linha_;
        }
    }

    // Prints the products of one load and location, grouped by TIPO_RESUMO. Rows of one kind must
    // arrive together, since a change of kind prints the old totals and the new captions. Without
    // rows only the title appears.
    void Resumo(const Linha& l) {
        db::Query& q = *tela_.Q_ResumoLocalEmbarque;
        q.Close();
        q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(rtl::Variant(l.romaneio));
        q.ParamByName("LOCAL_EMBARQUE").SetValue(rtl::Variant(l.local));
        q.ParamByName("TIPO_EMBALAGEM").SetValue(rtl::Null());
        q.ParamByName("ORDENAR").SetValue(rtl::Variant(tela_.chkOrdenarResumo->Checked() ? 1 : 0));
        q.Open();
        const int colunas = rd_.TamanhoQteColunas;
        ++linha_;
        rd_.ImpF(linha_, 2, "Resumo por Produto - Local Embarque " + l["LOCAL_EMBARQUE"], {report::normal});
        std::string tipo;
        double acumQtde = 0, acumPeso = 0;
        // The totals are not summed here: they are the accumulated columns saved from the last row
        // of the kind. Before the first kind `tipo` is empty and nothing prints.
        auto fechaTipo = [&] {
            if (tipo.empty()) return;
            rd_.ImpF(linha_, 63, AlinhaDireita(rtl::FormatFloat("#####,##0.00", acumQtde), 8), {report::comp17});
            rd_.ImpF(linha_, 74, NoFim(rtl::FormatFloat("0.000", acumPeso), 74, 10, colunas), {report::comp17});
            Desce();
        };
        for (q.First(); !q.Eof(); q.Next()) {
            const std::string kind = Texto(q.FieldByName("TIPO_RESUMO"));
            if (kind != tipo) {
                fechaTipo();
                tipo = kind;
                Desce();
                TitulosResumo();
                Desce();
            }
            rd_.ImpF(linha_, 2, kind, {report::comp12});
            rd_.ImpF(linha_, 8, rtl::FormatFloat("0000", Numero(q.FieldByName("CODIGO_PRODUTO"))), {report::comp17});
            rd_.ImpF(linha_, 13, Texto(q.FieldByName("DESCRICAO_PRODUTO")), {report::comp12});
            rd_.ImpF(linha_, 63, AlinhaDireita(rtl::FormatFloat("#####,##0.00", Numero(q.FieldByName("QUANTIDADE"))), 8),
                     {report::comp17});
            rd_.ImpF(linha_, 74, NoFim(rtl::FormatFloat("0.000", Numero(q.FieldByName("PESO"))), 74, 10, colunas),
                     {report::comp17});
            acumQtde = Numero(q.FieldByName("QUANTIDADE_ACUMULADA"));
            acumPeso = Numero(q.FieldByName("PESO_ACUMULADO"));
            Desce();
        }
        // The loop closes a kind only when another begins, so the last one has to be closed here.
        fechaTipo();
    }

    TF_Rel_Expedicao& tela_;
    report::TRDprint& rd_;
    Linha atual_;
    int linha_ = 1;
    int paginas_ = 0;
};

}  // namespace

void TF_Rel_Expedicao::SpeedButton1Click(ui::Component*) {
    if (!SelecionaRomaneios())
        Recusa("ATENÇÃO: É necessário selecionar o(s) romaneio(s) !", ui::MsgDlgType::mtInformation, DBGrid1);
    ImprimeMatricial();
}

void TF_Rel_Expedicao::ImprimeMatricial() {
    // The rows in the order the grouping needs, whatever run came before.
    Q_Relatorio->Close();
    // Starting again from TextoSQL keeps a second run from adding its ORDER BY behind the one of
    // the first.
    Q_Relatorio->SQL.SetText(TextoSQL);
    Q_Relatorio->SQL.Add("ORDER BY Sequencial_Romaneio,");
    Q_Relatorio->SQL.Add("         local_embarque,");
    Q_Relatorio->SQL.Add("         ordem_carregamento,");
    Q_Relatorio->SQL.Add("         sequencial_pedido");
    Q_Relatorio->Open();
    std::map<double, std::vector<Linha>> porRomaneio;
    for (Q_Relatorio->First(); !Q_Relatorio->Eof(); Q_Relatorio->Next()) {
        Linha l;
        for (int i = 0; i < Q_Relatorio->FieldCount(); ++i) {
            db::Field& f = Q_Relatorio->Fields(i);
            // A null becomes empty text, which is also what makes Cabecalho leave out the invoice
            // lines.
            l.campos[f.FieldName()] = f.IsNull() ? std::string() : f.DisplayText();
        }
        l.romaneio = Numero(Q_Relatorio->FieldByName("SEQUENCIAL_ROMANEIO"));
        l.local = Numero(Q_Relatorio->FieldByName("LOCAL_EMBARQUE"));
        l.pedido = Numero(Q_Relatorio->FieldByName("SEQUENCIAL_PEDIDO"));
        l.quantidade = Numero(Q_Relatorio->FieldByName("QUANTIDADE"));
        // Each vector keeps the query's order, so a load stays sorted by location, loading order
        // and order, as Romaneio needs.
        porRomaneio[l.romaneio].push_back(std::move(l));
    }

    // Resumo reads this column count for its right margin, so it is set before anything prints. 66
    // lines at six per inch make an 11-inch form.
    RDprint1->TamanhoQteColunas = 80;
    RDprint1->TamanhoQteLinhas = 66;
    RDprint1->TamanhoQteLPP = report::Seis;
    RDprint1->FonteTamanhoPadrao = report::S10cpp;
    RDprint1->Abrir();
    // A failed run prints nothing of what it had written.
    rtl::ScopeFail descarta([this] {
        if (RDprint1->Aberto()) RDprint1->Abortar();
    });
    Matricial m(*this, *RDprint1);
    for (const db::Bookmark& b : DBGrid1->SelectedRows()) {
        Q_Romaneio->GotoBookmark(b);
        // Loads print in the sequence of SelectedRows, not by number. One without report rows gets
        // an empty vector from operator[], and Romaneio returns before it touches the page.
        m.Romaneio(porRomaneio[Numero(Q_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO"))]);
    }
    RDprint1->Fechar();
}

}  // namespace korva
