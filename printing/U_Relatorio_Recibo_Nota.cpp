// The goods receipt of an incoming invoice (see the header).
#include "printing/U_Relatorio_Recibo_Nota.h"

#include <functional>

#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// Builds the goods receipt of one invoice from four queries that share the parameter
// :sequencial_nota. Q_Recibo drives the detail lines and also supplies the header's number,
// supplier and entry date; the other three are walked whole and joined into text for the orders,
// authorisers and buyers. AbreConsultas must run before the report is printed, since neither
// Imprime nor the header step opens a query. The header texts are filled just before the header
// band prints. The supplier is joined with LEFT JOIN, so an invoice whose supplier is not on file
// still gets its receipt.
const char* const kSQLRecibo =
    "SELECT /*PRG #4761*/ N.NOTA_ENTRADA, N.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, N.DATA_ENTRADA,\n"
    "       I.CODIGO_MATERIAL, M.NOME, I.UNIDADE_ENTRADA, I.QUANTIDADE_UND, I.QUANTIDADE_CONFERIDA\n"
    "  FROM KORVA_MAT.ITEM_ENTRADA I\n"
    " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
    " INNER JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
    " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota\n"
    " ORDER BY M.NOME";

const char* const kSQLOrdemCompra =
    "SELECT /*PRG #4761*/ E.ANO_ORDEM_COMPRA, E.NUMERO_ORDEM_COMPRA\n"
    "  FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE E\n"
    " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota\n"
    " ORDER BY E.ANO_ORDEM_COMPRA, E.NUMERO_ORDEM_COMPRA";

// Lists the users entitled to authorise at the order's level, not the one who did so. Type 'E'
// takes them from the special table and 'N' from the ordinary one; another type yields nobody.
// Names are matched against Oracle's ALL_USERS, so an entry without a database user drops out.
// DISTINCT keeps a user entitled on two orders of the invoice from appearing twice.
const char* const kSQLAutorizante =
    "SELECT /*PRG #4761*/ DISTINCT U.USERNAME USUARIO\n"
    "  FROM ALL_USERS U, KORVA_MAT.ORDEM_COMPRA_ENTREGUE E\n"
    " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota\n"
    "   AND (   (KORVA_MAT.TIPO_ALCADA(E.ANO_ORDEM_COMPRA, E.NUMERO_ORDEM_COMPRA) = 'E'\n"
    "            AND U.USERNAME IN (SELECT A.USUARIO FROM KORVA_MAT.USUARIO_ALCADA_ESPECIAL A\n"
    "                                WHERE A.SEQUENCIAL_ALCADA =\n"
    "                                      KORVA_MAT.SEQUENCIAL_ALCADA(E.ANO_ORDEM_COMPRA, E.NUMERO_ORDEM_COMPRA)))\n"
    "        OR (KORVA_MAT.TIPO_ALCADA(E.ANO_ORDEM_COMPRA, E.NUMERO_ORDEM_COMPRA) = 'N'\n"
    "            AND U.USERNAME IN (SELECT A.USUARIO FROM KORVA_MAT.USUARIO_ALCADA A\n"
    "                                WHERE A.SEQUENCIAL_ALCADA =\n"
    "                                      KORVA_MAT.SEQUENCIAL_ALCADA(E.ANO_ORDEM_COMPRA, E.NUMERO_ORDEM_COMPRA))))\n"
    " ORDER BY U.USERNAME";

// The users recorded on the items of the delivered orders. One who entered ten items appears once,
// and null users are left out because Lista would turn them into an entry without a name.
const char* const kSQLExecutor =
    "SELECT /*PRG #4761*/ DISTINCT I.USUARIO\n"
    "  FROM KORVA_MAT.ITEM_COMPRA I, KORVA_MAT.ORDEM_COMPRA_ENTREGUE E\n"
    " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota\n"
    "   AND I.ANO_ORDEM_COMPRA = E.ANO_ORDEM_COMPRA\n"
    "   AND I.NUMERO_ORDEM_COMPRA = E.NUMERO_ORDEM_COMPRA\n"
    "   AND I.USUARIO IS NOT NULL\n"
    " ORDER BY I.USUARIO";

// Common set-up of the four queries. The SQL passed in must contain :sequencial_nota, because its
// type is set here and AbreConsultas fills it by that name.
std::unique_ptr<db::Query> Consulta(const char* nome, const char* sql) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->Name = nome;
    q->SQL.SetText(sql);
    q->ParamByName("sequencial_nota").DataType = db::FieldType::Integer;
    return q;
}

// Adds a label 5 high in size 9. Callers ignore the result for fixed captions and keep it for the
// texts filled before printing; the label itself stays with the band.
report::Label* Rotulo(report::Band& banda, const std::string& nome, double x, double y, double w,
                      const std::string& texto, bool negrito = false) {
    report::Label& l = banda.AddLabel(nome, report::Rect{x, y, w, 5}, texto);
    l.font.Size = 9;
    l.font.Bold = negrito;
    return &l;
}

// "a; b; " of a column over every row of the dataset, from its first.
std::string Lista(db::Query& q, const std::function<std::string(db::Query&)>& item) {
    std::string lista;
    // A query not yet opened gives an empty list, so the header can print without its lists.
    if (!q.Active()) return lista;
    // Starting from First matters because the previous pass left the cursor at the end; a second
    // header would otherwise get an empty list. Orders 12 and 13 of 2020 give "12/2020; 13/2020;
    // ", with the separator after the last one too.
    for (q.First(); !q.Eof(); q.Next()) lista += item(q) + "; ";
    return lista;
}

}  // namespace

TF_Relatorio_Recibo_Nota::TF_Relatorio_Recibo_Nota() {
    Title = "Recibo Materiais";
    QRLabel1->Caption = "Recibo Materiais";
    SetOrientationLandscape(true);
    Margins = report::Margins{10, 10, 10, 10};

    Q_Recibo = Consulta("Q_Recibo", kSQLRecibo);
    Q_Ordem_Compra = Consulta("Q_Ordem_Compra", kSQLOrdemCompra);
    Q_Autorizante = Consulta("Q_Autorizante", kSQLAutorizante);
    Q_Executor = Consulta("Q_Executor", kSQLExecutor);
    fonte_ = std::make_unique<report::DatasetSource>(*Q_Recibo);
    DataSet = fonte_.get();

    // Read after orientation and margins are set, as the right-hand block and the rules are placed
    // by it.
    const double largura = PageWidth();
    report::Band& cabecalho = AddBand(report::BandKind::ColumnHeader, "QRBand1", 46);
    QRBand1 = &cabecalho;
    Rotulo(cabecalho, "QRLabel2", 0, 1, 25, "Nota:", true);
    QRLabelNota = Rotulo(cabecalho, "QRLabelNota", 26, 1, 60, "");
    Rotulo(cabecalho, "QRLabel3", 0, 7, 25, "Fornecedor:", true);
    QRLabelFornecedor = Rotulo(cabecalho, "QRLabelFornecedor", 26, 7, 120, "");
    Rotulo(cabecalho, "QRLabel7", 0, 13, 25, "O.C.:", true);
    QRLabelOrdens = Rotulo(cabecalho, "QRLabelOrdens", 26, 13, 120, "");
    Rotulo(cabecalho, "QRLabel8", 0, 19, 25, "Dt. Entrada:", true);
    QRLabelDataEntrada = Rotulo(cabecalho, "QRLabelDataEntrada", 26, 19, 60, "");
    // The right block takes 125: a caption of 40, a gap of 1 and a value of 84. On a width of 277
    // it starts at 152, clear of the left values, which end at 146.
    const double direita = largura - 125;
    Rotulo(cabecalho, "QRLabel9", direita, 1, 40, "Autorizante Compra:", true);
    QRLabelAutorizantes = Rotulo(cabecalho, "QRLabelAutorizantes", direita + 41, 1, 84, "");
    Rotulo(cabecalho, "QRLabel10", direita, 7, 40, "Executor Compra:", true);
    QRLabelExecutores = Rotulo(cabecalho, "QRLabelExecutores", direita + 41, 7, 84, "");
    Rotulo(cabecalho, "QRLabel11", direita, 13, 40, "Receptor Compra:", true);
    QRLabelReceptor = Rotulo(cabecalho, "QRLabelReceptor", direita + 41, 13, 84, "");
    cabecalho.AddShape("QRShape3", report::Rect{0, 26, largura, 0.5});
    Rotulo(cabecalho, "QRLabel12", 0, 28, 40, "Itens", true);
    cabecalho.AddShape("QRShape4", report::Rect{0, 34, largura, 0.5});

    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
        report::Align alinhamento;
    };
    // Titles and fields are both placed from this table, so a column is moved or resized here
    // alone. Each entry must start past the end of the one before: the material runs from 27 to
    // 157 and the unit starts at 160. The field names have to match the columns of kSQLRecibo.
    const Coluna colunas[] = {{"Código", "CODIGO_MATERIAL", 0, 25, report::Align::Left},
                              {"Material", "NOME", 27, 130, report::Align::Left},
                              {"Und.", "UNIDADE_ENTRADA", 160, 20, report::Align::Left},
                              {"Qtd. Nota", "QUANTIDADE_UND", 182, 40, report::Align::Right},
                              {"Qtd. Conferida", "QUANTIDADE_CONFERIDA", 224, 40, report::Align::Right}};
    report::Band& detalhe = AddBand(report::BandKind::Detail, "QRBand3", 6);
    QRBand3 = &detalhe;
    for (const Coluna& c : colunas) {
        // At y 36 and 5 high, the titles sit between the rules at 34 and 42.
        report::Label* titulo = Rotulo(cabecalho, std::string("QRTitulo_") + c.campo, c.x, 36, c.w, c.titulo, true);
        titulo->Alignment = c.alinhamento;
        report::DBText& t = detalhe.AddDBText(std::string("QRDBText_") + c.campo, report::Rect{c.x, 0.5, c.w, 5},
                                              c.campo);
        t.font.Size = 9;
        t.Alignment = c.alinhamento;
    }
    cabecalho.AddShape("QRShape5", report::Rect{0, 42, largura, 0.5});
    // The texts are filled at print time because the queries have no data yet when the constructor
    // runs.
    cabecalho.BeforePrint = [this](report::Band&, bool&) { QRBand1BeforePrint(); };
}

// Defined here, where db::Query and report::DatasetSource are complete types, as destroying the
// owning pointers requires.
TF_Relatorio_Recibo_Nota::~TF_Relatorio_Recibo_Nota() = default;

void TF_Relatorio_Recibo_Nota::AbreConsultas(int SequencialNota) {
    // Each query is closed before its parameter changes, so the same report object can be loaded
    // again for another invoice. All four get the same number, which keeps header, lists and lines
    // on one invoice.
    for (db::Query* q : {Q_Recibo.get(), Q_Ordem_Compra.get(), Q_Executor.get(), Q_Autorizante.get()}) {
        q->Close();
        q->ParamByName("sequencial_nota").SetAsInteger(SequencialNota);
        q->Open();
    }
    // Set after Open, once the field can be found; 1234.5 then shows two decimals and a thousands
    // separator, and 0 shows as 0.00.
    if (db::Field* f = Q_Recibo->FindField("QUANTIDADE_CONFERIDA")) f->DisplayFormat = "###,###,##0.00";
}

void TF_Relatorio_Recibo_Nota::QRBand1BeforePrint() {
    db::Query& r = *Q_Recibo;
    // An invoice without items gives no row here, since the query starts from ITEM_ENTRADA. The
    // number, supplier and date labels then keep the text they had, while the three lists below
    // are still filled.
    if (r.Active() && !r.IsEmpty()) {
        QRLabelNota->Caption = Texto(r.FieldByName("NOTA_ENTRADA"));
        QRLabelFornecedor->Caption =
            Texto(r.FieldByName("CODIGO_FORNECEDOR")) + "-" + Texto(r.FieldByName("RAZAO_SOCIAL"));
        QRLabelDataEntrada->Caption = r.FieldByName("DATA_ENTRADA").DisplayText();
    }
    // The report's own cursor stays where it is: the lists walk other datasets.
    QRLabelOrdens->Caption = Lista(*Q_Ordem_Compra, [](db::Query& q) {
        return Texto(q.FieldByName("NUMERO_ORDEM_COMPRA")) + "/" + Texto(q.FieldByName("ANO_ORDEM_COMPRA"));
    });
    QRLabelAutorizantes->Caption =
        Lista(*Q_Autorizante, [](db::Query& q) { return rtl::Trim(Texto(q.FieldByName("USUARIO"))); });
    QRLabelExecutores->Caption =
        Lista(*Q_Executor, [](db::Query& q) { return rtl::Trim(Texto(q.FieldByName("USUARIO"))); });
}

// Sends the report to the queue and number of copies held in Impressora and Copias, which are to
// be set beforehand, as is the data through AbreConsultas. The title doubles as the job's name.
void TF_Relatorio_Recibo_Nota::Imprime() {
    report::PrintOptions opcoes;
    opcoes.queue = Impressora;
    opcoes.copies = Copias;
    opcoes.jobName = Title;
    ImprimeRelatorio(*this, opcoes);
}

}  // namespace korva
