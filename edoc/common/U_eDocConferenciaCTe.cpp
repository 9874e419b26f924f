// The CT-e conference reports: what the CT-e will say once authorised, for
// the clerk to check before it goes (or, for a manual-document category,
// the receipt that travels instead).
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "edoc/common/U_eDocConferenciaCTe.h"
#include "edoc/common/U_eDocConferencia.h"
#include "frame/U_KORVA.h"
#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/scope.h"

namespace korva {

namespace {

// Each entry gives caption, column, x, y and width. The rows stand 8 apart, from y 1 to y 57, with
// a gap of 2 between boxes, and each row ends at x 194: in the first one NATUREZA starts at 75 and
// is 119 wide. The columns are the aliases that Q_DacteConferencia selects, so an alias renamed
// there must be renamed here too. Elements are named by their place in this list, so inserting an
// entry renames the boxes after it.
const CampoConferencia kCamposCTe[] = {
    {"Número", "NUMERO_DOCUMENTO", 0, 1, 25},
    {"Série", "SERIE", 27, 1, 12},
    {"Emissão", "DATA_EMISSAO", 41, 1, 32},
    {"CFOP - Natureza da Prestação", "NATUREZA", 75, 1, 119},
    {"Emitente", "EMITENTE_RAZAO_SOCIAL", 0, 9, 110},
    {"CNPJ", "EMITENTE_CNPJ", 112, 9, 40},
    {"IE", "EMITENTE_INSCRICAO_ESTADUAL", 154, 9, 40},
    {"Início da Prestação", "ORIGEM", 0, 17, 96},
    {"Término da Prestação", "DESTINO", 98, 17, 96},
    {"Remetente", "REMETENTE_RAZAO_SOCIAL", 0, 25, 140},
    {"CNPJ/CPF", "REMETENTE_DOCUMENTO", 142, 25, 52},
    {"Destinatário", "DESTINATARIO_RAZAO_SOCIAL", 0, 33, 140},
    {"CNPJ/CPF", "DESTINATARIO_DOCUMENTO", 142, 33, 52},
    {"Tomador do Serviço", "TOMADOR_RAZAO_SOCIAL", 0, 41, 140},
    {"CNPJ/CPF", "TOMADOR_DOCUMENTO", 142, 41, 52},
    {"Produto Predominante", "PRODUTO_PREDOMINANTE", 0, 49, 96},
    {"Valor Total da Carga", "VALOR_TOTAL_CARGA", 98, 49, 30},
    {"Valor Total do Serviço", "VALOR_PREST_SERVICO_TOTAL", 130, 49, 32},
    {"Valor a Receber", "VALOR_PRESTACAO_SERV_RECEBER", 164, 49, 30},
    {"CST", "ICMS_CST", 0, 57, 16},
    {"Base de Cálculo", "ICMS_BASE_CALCULO", 18, 57, 34},
    {"Alíq. ICMS", "ICMS_ALIQUOTA", 54, 57, 24},
    {"Valor ICMS", "ICMS_VALOR", 80, 57, 34},
    {"% Red. BC", "ICMS_ALIQUOTA_REDUCAO", 116, 57, 24},
    {"Valor Doc. Substituído", "CTESUB_VALOR_DOCUMENTO", 142, 57, 52},
};

}  // namespace

// Only creates the four queries and sets their SQL; none is opened here. The column aliases are
// what the layout's boxes, the display formats and MostraDocumentoConferenciaCTe look up by name.
// The three lists share the parameter name ID_CTE, which lets the reopening functions treat them
// alike.
void CriaConsultasConferenciaCTe(ui::Component* dono, db::Query*& Q_DacteConferencia, db::Query*& Q_DocDacte,
                                 db::Query*& Q_ServicoDacte, db::Query*& Q_DacteTransportador) {
    Q_DacteConferencia = CriaConsulta(dono, "Q_DacteConferencia");
    // The CT-e come from the number lists in KORVA.CLAUSULA_IN, which must be filled before the
    // query opens. A MANUAL left null falls into the ELSE and reads key 5, as 0 does. IN keeps a
    // number listed twice from repeating its CT-e, so there is one row per CT-e and one block per
    // ID_CTE. The taker's name and document follow the same role: with TOMADOR_PAPEL 3 both come
    // from the recipient, and a null role reads the TOMADOR columns.
    Q_DacteConferencia->SQL.SetText(
        "SELECT C.ID_CTE, C.NUMERO_DOCUMENTO, C.SERIE, TO_CHAR(C.DATA_EMISSAO, 'DD/MM/YYYY HH24:MI') DATA_EMISSAO,"
        "       C.CFOP || ' - ' || C.CFOP_DESCRICAO NATUREZA,"
        "       C.CIDADE_INI_XMUN || ' - ' || C.CIDADE_INI_UF ORIGEM, C.CIDADE_FIM_XMUN || ' - ' || C.CIDADE_FIM_UF DESTINO,"
        "       C.EMITENTE_RAZAO_SOCIAL, C.EMITENTE_CNPJ, C.EMITENTE_INSCRICAO_ESTADUAL,"
        "       C.REMETENTE_RAZAO_SOCIAL, NVL(C.REMETENTE_CNPJ, C.REMETENTE_CPF) REMETENTE_DOCUMENTO,"
        "       C.DESTINATARIO_RAZAO_SOCIAL, NVL(C.DESTINATARIO_CNPJ, C.DESTINATARIO_CPF) DESTINATARIO_DOCUMENTO,"
        // The taker is the party its role names (4: a party of its own).
        "       CASE C.TOMADOR_PAPEL WHEN 0 THEN C.REMETENTE_RAZAO_SOCIAL WHEN 1 THEN C.EXPEDIDOR_RAZAO_SOCIAL"
        "            WHEN 2 THEN C.RECEBEDOR_RAZAO_SOCIAL WHEN 3 THEN C.DESTINATARIO_RAZAO_SOCIAL"
        "            ELSE C.TOMADOR_RAZAO_SOCIAL END TOMADOR_RAZAO_SOCIAL,"
        "       CASE C.TOMADOR_PAPEL WHEN 0 THEN NVL(C.REMETENTE_CNPJ, C.REMETENTE_CPF)"
        "            WHEN 1 THEN NVL(C.EXPEDIDOR_CNPJ, C.EXPEDIDOR_CPF) WHEN 2 THEN NVL(C.RECEBEDOR_CNPJ, C.RECEBEDOR_CPF)"
        "            WHEN 3 THEN NVL(C.DESTINATARIO_CNPJ, C.DESTINATARIO_CPF)"
        "            ELSE NVL(C.TOMADOR_CNPJ, C.TOMADOR_CPF) END TOMADOR_DOCUMENTO, C.PRODUTO_PREDOMINANTE,"
        "       C.VALOR_TOTAL_CARGA, C.VALOR_PRESTACAO_SERVICO_TOTAL VALOR_PREST_SERVICO_TOTAL,"
        "       C.VALOR_PRESTACAO_SERV_RECEBER, C.ICMS_CST, C.ICMS_BASE_CALCULO, C.ICMS_ALIQUOTA,"
        "       C.ICMS_ALIQUOTA_REDUCAO, C.ICMS_VALOR, C.CTESUB_VALOR_DOCUMENTO, C.OBSERVACOES_GERAIS"
        "  FROM KORVA_FIS.CTE C"
        " WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI"
        "                     WHERE CI.CHAVE = CASE WHEN :MANUAL = 1 THEN 25 ELSE 5 END)"
        " ORDER BY C.NUMERO_DOCUMENTO");
    // Hooked to the opening, so the formats are set again whenever the screen reopens the query.
    Q_DacteConferencia->AfterOpen = [](db::Dataset& d) { FormataConferenciaCTe(d); };
    // DESC_DOC_NFE has no ELSE and stays null for a paper note, while DESC_NF is filled in either
    // case. The choice between the two is therefore made at print time from NFE_CHAVE_ACESSO,
    // which is selected for that purpose.
    Q_DocDacte = CriaConsulta(dono, "Q_DocDacte");
    // A document with an NF-e key is named by the key and the note's number
    // inside it (positions 26 to 34); a paper note by its series and number.
    Q_DocDacte->SQL.SetText(
        "SELECT CASE WHEN D.NFE_CHAVE_ACESSO IS NOT NULL"
        "            THEN 'CHAVE: ' || D.NFE_CHAVE_ACESSO || ' NF ' || SUBSTR(D.NFE_CHAVE_ACESSO, 26, 9) END DESC_DOC_NFE,"
        "       CASE WHEN D.NFE_CHAVE_ACESSO IS NOT NULL THEN 'NFe' ELSE 'NF' END TP_DOC,"
        "       D.RETIRADA_CNPJ, D.SERIE || '/' || D.NUMERO DESC_NF, D.NFE_CHAVE_ACESSO, D.VALOR_TOTAL"
        "  FROM KORVA_FIS.CTE_DOCUMENTO D"
        " WHERE D.ID_CTE = :ID_CTE"
        " ORDER BY D.ID_CTE_DOCUMENTO");
    Q_DocDacte->AfterOpen = [](db::Dataset& d) { FormataColunas(d, {"VALOR_TOTAL"}, "#,0.00"); };
    // Example: components of 800 and 200 make 1000; a cargo of 20000 in unit '01' counts as 20 and
    // gives 50, one of 25 in unit '02' gives 40, and TARIFA shows 90, the sum over both units.
    // ORDEM keeps that line after the components. It comes from DUAL, so even a CT-e without
    // components or cargo returns one row, with value 0. The LEFT JOINs keep a component whose
    // material is not found, with an empty description.
    Q_ServicoDacte = CriaConsulta(dono, "Q_ServicoDacte");
    // The components of the service value, then the freight per tonne
    // ("TARIFA"): the whole service value over the weight of each weight
    // unit of the cargo (kilograms counted in thousands); a unit whose
    // quantity is 0 adds nothing.
    Q_ServicoDacte->SQL.SetText(
        "SELECT DESCRICAO_TIPO_DESPESA, VALOR, ID_CTE_SERVICO, CODIGO_UNIDADE_MEDIDA, TARIFA FROM ("
        " SELECT 0 ORDEM, M.NOME DESCRICAO_TIPO_DESPESA, S.VALOR, S.ID_CTE_SERVICO_COMPONENTE ID_CTE_SERVICO,"
        "        '01' CODIGO_UNIDADE_MEDIDA, 0 TARIFA"
        "   FROM KORVA_FIS.CTE_SERVICO_COMPONENTE S"
        "   LEFT JOIN KORVA_FIS.CTE_COMPONENTE_TRANSPORTE T"
        "     ON T.ID_CTE_COMPONENTE_TRANSPORTE = S.ID_CTE_COMPONENTE_TRANSPORTE"
        "   LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = T.CODIGO_MATERIAL"
        "  WHERE S.ID_CTE = :ID_CTE"
        " UNION ALL"
        " SELECT 1 ORDEM, 'TARIFA' DESCRICAO_TIPO_DESPESA,"
        "        NVL((SELECT SUM(CASE WHEN NVL(G.QUANTIDADE, 0) = 0 THEN 0 ELSE NVL(V.TOTAL, 0) / G.QUANTIDADE END)"
        "               FROM (SELECT C.CODIGO_UNIDADE_MEDIDA,"
        "                            SUM(DECODE(C.CODIGO_UNIDADE_MEDIDA, '01', C.QUANTIDADE / 1000, C.QUANTIDADE)) QUANTIDADE"
        "                       FROM KORVA_FIS.CTE_CARGA C"
        "                      WHERE C.ID_CTE = :ID_CTE AND C.CODIGO_UNIDADE_MEDIDA IN ('01', '02')"
        "                      GROUP BY C.CODIGO_UNIDADE_MEDIDA) G,"
        "                    (SELECT SUM(S2.VALOR) TOTAL FROM KORVA_FIS.CTE_SERVICO_COMPONENTE S2"
        "                      WHERE S2.ID_CTE = :ID_CTE) V), 0) VALOR,"
        "        NULL ID_CTE_SERVICO, '01' CODIGO_UNIDADE_MEDIDA, 0 TARIFA"
        "   FROM DUAL)"
        " ORDER BY ORDEM, ID_CTE_SERVICO");
    Q_ServicoDacte->AfterOpen = [](db::Dataset& d) { FormataColunas(d, {"VALOR"}, "#,0.00"); };
    // A vehicle without a wheel set of its own ("00") is a trailer.
    Q_DacteTransportador = CriaConsulta(dono, "Q_DacteTransportador");
    // Both CASEs read the type through the same NVL, so null and '00' agree: 'Reboque' with 'Não
    // Aplicável'. Type '03' gives 'Tração' with 'Cavalo Mecânico', and a code outside the list
    // gives 'Tração' with 'Outros'.
    Q_DacteTransportador->SQL.SetText(
        "SELECT CASE WHEN NVL(V.TIPO_RODADO, '00') = '00' THEN 'Reboque' ELSE 'Tração' END TIPO_VEICULO,"
        "       CASE NVL(V.TIPO_RODADO, '00') WHEN '00' THEN 'Não Aplicável' WHEN '01' THEN 'Truck'"
        "            WHEN '02' THEN 'Toco' WHEN '03' THEN 'Cavalo Mecânico' WHEN '04' THEN 'VAN'"
        "            WHEN '05' THEN 'Utilitário' ELSE 'Outros' END RODADO,"
        "       V.PLACA_VEICULO PLACA, V.UF, V.RNTRC_PROPRIETARIO RNTRC"
        "  FROM KORVA_FIS.CTE_VEICULO V"
        " WHERE V.ID_CTE = :ID_CTE"
        " ORDER BY V.ID_CTE_VEICULO");
}

// The names are the query's aliases, not always the table's columns: VALOR_PREST_SERVICO_TOTAL is
// VALOR_PRESTACAO_SERVICO_TOTAL in the table. ICMS_CST is left out because it is a code, not an
// amount.
void FormataConferenciaCTe(db::Dataset& d) {
    FormataColunas(d,
                   {"ICMS_BASE_CALCULO", "ICMS_ALIQUOTA", "ICMS_ALIQUOTA_REDUCAO", "ICMS_VALOR", "VALOR_TOTAL_CARGA",
                    "CTESUB_VALOR_DOCUMENTO", "VALOR_PRESTACAO_SERV_RECEBER", "VALOR_PREST_SERVICO_TOTAL"},
                   "#,0.00");
}

// Builds the bands and their handlers but binds no data; MostraConferenciaCTe does that for the
// time of the preview. It finds the sub-lists by their order of creation here (vehicles, documents
// heading, documents, services), so a SubDetail band added, removed or moved here needs the same
// change there. The three handlers in `bandas` must be set, since calling an empty std::function
// throws.
report::ImageElement* MontaConferenciaCTe(report::BandedReport& r, const std::string& titulo,
                                          const BandasConferenciaCTe& bandas) {
    const std::string& cabecalho = bandas.cabecalho;
    r.Title = titulo;
    r.Page = report::PageSize::A4();
    // A4 is 210 mm wide, so margins of 8 leave 194: the width of the title line, of the rows of
    // boxes and of the amounts that end at 160 + 34.
    r.Margins = {8, 8, 8, 8};
    r.PrintIfEmpty = false;

    // The height has to hold the observations memo, which starts at 88 and is 7 high, ending at
    // 95.
    report::Band& bloco = r.AddBand(report::BandKind::GroupHeader, cabecalho, 96);
    // A new block starts whenever ID_CTE changes.
    report::Group& grupo = r.AddGroup("ppGroup" + cabecalho, "ID_CTE");
    grupo.Header = &bloco;
    report::ImageElement* logo = &bloco.AddImage(bandas.imagem, {0, 0, 40, 20});
    logo->Stretch = false;
    report::Label& nome = bloco.AddLabel("ppLabelTitulo" + cabecalho, {50, 3, 100, 9}, titulo);
    nome.font.Size = 16;
    nome.font.Bold = true;
    bloco.AddLabel("ppLabelConferencia" + cabecalho, {50, 12, 100, 6}, "Documento para Conferência").font.Size = 10;
    report::Label& pagina = bloco.AddLabel("ppLabelPagina" + cabecalho, {165, 3, 29, 6}, "1/1");
    pagina.Alignment = report::Align::Right;
    bloco.AddShape("ppLinhaTitulo" + cabecalho, {0, 21, 194, 0});
    // The offset of 23 puts the boxes below the title line at 21. The last row, at 57, lands on 80
    // and has 8 left before the memo at 88.
    CaixasConferencia(bloco, kCamposCTe, 23, "CTe");
    report::Memo& obs = bloco.AddMemo("ppDBMemoObservacoes", {0, 88, 194, 7});
    obs.DataField = "OBSERVACOES_GERAIS";
    obs.font.Size = 7;
    // The handler is copied into the lambda because `bandas` may be gone by the time the report
    // prints. It runs before the sub-lists of the same CT-e, so their documents and services are
    // already those of the block being printed.
    bloco.BeforePrint = [antes = bandas.antesCabecalho](report::Band&, bool&) { antes(); };

    // The detail band runs before the sub-lists: it reopens the vehicles
    // they print first. A CT-e without vehicles keeps the heading alone.
    report::Band& veiculos = r.AddBand(report::BandKind::Detail, bandas.veiculos, 5);
    report::Label& tituloVeiculos =
        veiculos.AddLabel("ppLabelVeiculos" + cabecalho, {0, 0.5, 120, 4}, "Veículos");
    tituloVeiculos.font.Size = 7;
    tituloVeiculos.font.Bold = true;
    veiculos.BeforePrint = [antes = bandas.antesVeiculos](report::Band&, bool&) { antes(); };
    // First of the four SubDetail bands, so it receives the vehicle rows.
    report::Band& veiculo = r.AddBand(report::BandKind::SubDetail, "ppDetailBandVeiculo" + cabecalho, 4.5);
    // Each column name also completes its element's name, as in "ppDBVeiculoPLACA".
    const struct {
        const char* campo;
        double x, w;
    } colunasVeiculo[] = {{"TIPO_VEICULO", 0, 30}, {"RODADO", 32, 50}, {"PLACA", 84, 30}, {"UF", 116, 12},
                          {"RNTRC", 130, 40}};
    for (const auto& c : colunasVeiculo)
        veiculo.AddDBText(std::string("ppDBVeiculo") + c.campo, {c.x, 0.3, c.w, 4}, c.campo).font.Size = 7;

    // The heading is a SubDetail band only to stand between vehicles and documents; it takes the
    // second place in the binding order and gets no row source.
    report::Band& titulos = r.AddBand(report::BandKind::SubDetail, "ppDetailBandTitulos" + cabecalho, 5);
    report::Label& docs = titulos.AddLabel("ppLabelDocumentos" + cabecalho, {0, 0.5, 120, 4}, "Documentos Originários");
    docs.font.Size = 7;
    docs.font.Bold = true;
    report::Band& linha = r.AddBand(report::BandKind::SubDetail, bandas.documento, 4.5);
    // These two boxes and "ppDBChave" below share the same space from x 0 on.
    // MostraDocumentoConferenciaCTe finds them by these names and enables either the pair or the
    // key, so the names must stay the same in both places.
    linha.AddDBText("ppDBcpfEmitente", {0, 0.3, 40, 4}, "RETIRADA_CNPJ").font.Size = 7;
    linha.AddDBText("ppDBDocumentoDescricao", {42, 0.3, 60, 4}, "DESC_NF").font.Size = 7;
    linha.AddDBText("ppDBChave", {0, 0.3, 150, 4}, "DESC_DOC_NFE").font.Size = 7;
    report::DBText& valor = linha.AddDBText("ppDBTextValorDocumento", {160, 0.3, 34, 4}, "VALOR_TOTAL");
    valor.font.Size = 7;
    valor.Alignment = report::Align::Right;
    // The handler receives the band itself, because it has to switch boxes on and off for the
    // document about to print.
    linha.BeforePrint = [antes = bandas.antesDocumento](report::Band& b, bool&) { antes(b); };
    report::Band& servico = r.AddBand(report::BandKind::SubDetail, "ppDetailBandServicos" + cabecalho, 4.5);
    servico.AddDBText("ppDBTextComponente", {0, 0.3, 120, 4}, "DESCRICAO_TIPO_DESPESA").font.Size = 7;
    report::DBText& vs = servico.AddDBText("ppDBTextValorComponente", {160, 0.3, 34, 4}, "VALOR");
    vs.font.Size = 7;
    vs.Alignment = report::Align::Right;
    // The pointer refers to an element inside the header band of `r`, so it is of use only while
    // the report exists.
    return logo;
}

// Has to run before each document line prints, with `documento` on that line's row.
void MostraDocumentoConferenciaCTe(report::Band& banda, db::Dataset& documento) {
    // A key made of blanks counts as none, and so does a query without a current row.
    const bool semChave = !ComLinha(&documento) || TextoAparado(documento.FieldByName("NFE_CHAVE_ACESSO")).empty();
    // All three boxes are set on each call, in both directions: the band is reused from row to row
    // and would otherwise keep the choice made for the previous document.
    banda.Find("ppDBcpfEmitente")->Enabled = semChave;
    banda.Find("ppDBDocumentoDescricao")->Enabled = semChave;
    banda.Find("ppDBChave")->Enabled = !semChave;
}

void ReabreConferenciaCTe(db::Query& documentos, db::Query& servicos, double idCte) {
    // Each query is closed before its parameter changes, so the opening runs the SQL again with
    // the new CT-e instead of keeping the old rows.
    for (db::Query* q : {&documentos, &servicos}) {
        q->Close();
        q->ParamByName("ID_CTE").SetValue(rtl::Variant(idCte));
        q->Open();
    }
}

// Kept apart from ReabreConferenciaCTe because the vehicles are reopened by the detail band and
// the other two lists by the block's header.
void ReabreVeiculosConferenciaCTe(db::Query& veiculos, double idCte) {
    veiculos.Close();
    veiculos.ParamByName("ID_CTE").SetValue(rtl::Variant(idCte));
    veiculos.Open();
}

// The row sources are locals while the report outlives the call, so the bindings hold only inside
// this function. On leaving, also through an exception, the guards run in reverse order: the
// preview is freed, then the report is unbound, and only then do the sources go out of scope.
void MostraConferenciaCTe(ui::Component* dono, report::BandedReport& r, db::Query& conferencia,
                          db::Query& veiculos, db::Query& documentos, db::Query& servicos) {
    report::DatasetSource fonte(conferencia), fonteVeiculos(veiculos), fonteDocumentos(documentos),
        fonteServicos(servicos);
    // The sub-lists by their place: vehicles, heading, documents, services.
    std::vector<report::Band*> sublistas;
    for (const auto& b : r.Bands())
        if (b->Kind == report::BandKind::SubDetail) sublistas.push_back(b.get());
    report::RowSource* fontes[] = {&fonteVeiculos, nullptr, &fonteDocumentos, &fonteServicos};
    r.DataSet = &fonte;
    // The pairing stops at the shorter of the two lists, so a fifth SubDetail band would get no
    // source here.
    for (size_t i = 0; i < sublistas.size() && i < std::size(fontes); ++i) sublistas[i]->DataSet = fontes[i];
    // Declared after the sources and `sublistas`, so it runs while they still exist and leaves no
    // band pointing at a destroyed source.
    rtl::ScopeExit solta([&r, &sublistas] {
        r.DataSet = nullptr;
        for (report::Band* b : sublistas) b->DataSet = nullptr;
    });
    // The query may stand on any CT-e the user last looked at; the report has to start from the
    // first.
    conferencia.First();
    auto* preview = ui::Create<TF_Preview>(dono);
    rtl::ScopeExit libera([preview] { preview->Free(); });
    preview->Execute(&r);
}

}  // namespace korva
