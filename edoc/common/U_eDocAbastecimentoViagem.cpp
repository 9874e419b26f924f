// Fuel orders of CT-e trips, for both e-document screens: an order names
// the station, the vehicle's plate, the trip's first driver, the litres (or
// a full tank) of the vehicle's fuel and the manager who authorises it,
// with signature lines for the driver, the issuer and the manager.
#include "edoc/common/U_eDocAbastecimentoViagem.h"

#include <string>

#include "edoc/common/U_eDocImpressao.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Builds a banded report once, in the constructor, and runs it on each call of
// previewAbastecimentoViagem. That call writes the ids of the selected CT-es into
// KORVA.CLAUSULA_IN under key 5, reopens this query, which reads the same key, and sends the rows
// to the printer or the preview. The key in the SQL and in the C++ calls must stay the same.
// Report parts are found again by their component names, and ordem_, shared by the two BeforePrint
// handlers, counts the orders printed so far.
const char* const kSqlAbastecimentoViagem =
    "SELECT DISTINCT A.ID_CTE_VIAGEM_ABASTECIMENTO, A.CODIGO_ORDEM_ABASTECIMENTO, SYSDATE DATA,"
    "       EM.NOME RAZAO_SOCIAL_EMITENTE,"
    "       EM.ENDERECO || CASE WHEN EM.NUMERO IS NULL THEN '' ELSE ', ' || EM.NUMERO END || ', ' || EM.BAIRRO ||"
    "         ', ' || EM.CIDADE || ' - ' || EM.UF || '.' P_ENDERECO_EMITENTE,"
    "       'CNPJ: ' || KORVA.FORMATA_CNPJ(EM.CPF_CNPJ) || ' ' || 'Insc. Estadual: ' ||"
    "         KORVA.FORMATA_RG_INSCRICAO(EM.RG_INSCRICAO, EM.TIPO_ENTIDADE, EM.UF) P_CNPJ_INSCRICAO_EMITENTE,"
    "       'Fone: ' || EM.FONE P_FONE_EMITENTE,"
    "       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, FE.CIDADE || ' - ' || FE.UF CIDADE_UF_FORNECEDOR,"
    "       EQ.NUMERO_PLACA, FU.NOME NOME_MOTORISTA, KORVA.FORMATA_CPF(ME.CPF_CNPJ) CPF_MOTORISTA,"
    "       CASE WHEN NVL(A.COMPLETAR_TANQUE, 0) = 1 THEN 'COMPLETAR O TANQUE'"
    "            ELSE TO_CHAR(A.LITROS) || ' LITROS' END QUANTIDADE,"
    "       MT.DESCRICAO DESCRICAO_COMBUSTIVEL, GE.NOME NOME_GERENTE,"
    "       'Motorista: ' || FU.NOME DESC_NOME_MOTORISTA, 'CPF: ' || KORVA.FORMATA_CPF(ME.CPF_CNPJ) DESC_CPF_MOTORISTA,"
    "       A.OBSERVACAO"
    "  FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO A"
    "  JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM"
    "  LEFT JOIN KORVA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = V.ID_EMITENTE"
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR"
    "  LEFT JOIN KORVA_VEN.ENTIDADE FE ON FE.ID_ENTIDADE = F.ID_ENTIDADE"
    "  LEFT JOIN KORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = V.CODIGO_VEICULO"
    "  LEFT JOIN KORVA_MAT.MATERIAL MT ON MT.CODIGO_MATERIAL = EQ.CODIGO_MATERIAL"
    "  LEFT JOIN KORVA_VEN.ENTIDADE GE ON GE.ID_ENTIDADE = A.ID_ENTIDADE_GERENTE"
    // The trip's first driver.
    "  LEFT JOIN KORVA_FIS.CTE_VIAGEM_MOTORISTA VM ON VM.ID_CTE_VIAGEM_MOTORISTA ="
    "       (SELECT MIN(M2.ID_CTE_VIAGEM_MOTORISTA) FROM KORVA_FIS.CTE_VIAGEM_MOTORISTA M2"
    "         WHERE M2.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM)"
    "  LEFT JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = VM.CODIGO_FUNCIONARIO"
    "  LEFT JOIN KORVA_VEN.ENTIDADE ME ON ME.ID_ENTIDADE = FU.ID_ENTIDADE"
    " WHERE V.ID_CTE_VIAGEM IN (SELECT VP.ID_CTE_VIAGEM FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP"
    "                             JOIN KORVA_FIS.CTE C ON C.ID_CTE = VP.ID_CTE"
    "                                                  OR C.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO"
    "                             JOIN KORVA_FIS.CATEGORIA_CTE CC ON CC.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE"
    "                            WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)"
    "                              AND NVL(CC.DOCUMENTO_MANUAL, 0) = 0)"
    "   AND A.DATA_CANCELAMENTO IS NULL AND A.USUARIO_CANCELAMENTO IS NULL"
    "   AND A.SEQUENCIAL_NOTA_ENTRADA IS NULL"
    " ORDER BY A.CODIGO_ORDEM_ABASTECIMENTO";

// Height is fixed at 5 and the font at 9 bold; the reference returned lets a caller change either
// afterwards.
report::Label& RotuloAbastecimento(report::Band& b, const std::string& nome, double x, double y, double w,
                                   const std::string& texto) {
    auto& l = b.AddLabel(nome, {x, y, w, 5}, texto);
    l.font.Bold = true;
    l.font.Size = 9;
    return l;
}

// The size of 9 is only a default: the letterhead raises the company name to 11 and lowers the
// address lines to 8 through the returned reference.
report::DBText& CampoAbastecimento(report::Band& b, const std::string& nome, double x, double y, double w,
                                   const std::string& coluna) {
    auto& t = b.AddDBText(nome, {x, y, w, 5}, coluna);
    t.font.Size = 9;
    return t;
}

// One order a band, three to an A4 page, the divider under every other
// order closing the sheet's cut.
void MontaAbastecimento(report::BandedReport& r) {
    r.Title = "Ordem de Abastecimento";
    r.Page = report::PageSize::A4();
    r.Margins = {8, 10, 10, 8};
    // A second guard, as previewAbastecimentoViagem already stops on an empty result.
    r.PrintIfEmpty = false;
    // Three bands of 92 take 276 of the 279 mm that A4's 297 leaves after margins of 10 and 8, so
    // a band more than 1 mm taller would drop a page to two orders. The constructor finds the band
    // by this name.
    report::Band& d = r.AddBand(report::BandKind::Detail, "ppDetailBand12", 92);
    // Holds only the place of the logo; the report's BeforePrint finds it by name and loads the
    // picture.
    d.AddImage("ppImage1", {0, 2, 30, 16}).Stretch = false;
    auto& emitente = CampoAbastecimento(d, "ppDBRazaoEmitente", 34, 2, 150, "RAZAO_SOCIAL_EMITENTE");
    emitente.font.Bold = true;
    emitente.font.Size = 11;
    CampoAbastecimento(d, "ppDBEnderecoEmitente", 34, 8, 156, "P_ENDERECO_EMITENTE").font.Size = 8;
    CampoAbastecimento(d, "ppDBCnpjEmitente", 34, 12, 120, "P_CNPJ_INSCRICAO_EMITENTE").font.Size = 8;
    CampoAbastecimento(d, "ppDBFoneEmitente", 34, 16, 80, "P_FONE_EMITENTE").font.Size = 8;
    auto& titulo = d.AddLabel("ppLabelTituloAbastecimento", {0, 22, 150, 7}, "ORDEM DE ABASTECIMENTO");
    titulo.font.Bold = true;
    titulo.font.Size = 13;
    RotuloAbastecimento(d, "ppLabelNumeroOrdem", 150, 23, 8, "Nº");
    auto& numero = CampoAbastecimento(d, "ppDBNumeroOrdem", 158, 23, 32, "CODIGO_ORDEM_ABASTECIMENTO");
    // Pads to five digits without cutting longer numbers: 42 prints as 00042, 123456 as it is.
    numero.DisplayFormat = "#00000";
    numero.font.Bold = true;
    numero.font.Size = 12;
    d.AddShape("ppLinhaTitulo", {0, 30, 192, 0});
    // One label and value pair; x is where the label starts, while w is the width of the value
    // alone.
    struct Linha {
        const char* rotulo;
        const char* coluna;
        double x, y, w;
    };
    static const Linha linhas[] = {
        {"DATA:", "DATA", 0, 32, 50},
        {"POSTO:", "RAZAO_SOCIAL_FORNECEDOR", 0, 38, 110},
        {"LOCAL:", "CIDADE_UF_FORNECEDOR", 125, 38, 42},
        {"PLACAS:", "NUMERO_PLACA", 0, 44, 40},
        {"MOTORISTA:", "NOME_MOTORISTA", 0, 50, 95},
        {"CPF:", "CPF_MOTORISTA", 125, 50, 42},
        {"QUANTIDADE:", "QUANTIDADE", 0, 56, 70},
        {"COMBUSTÍVEL:", "DESCRICAO_COMBUSTIVEL", 95, 56, 70},
        {"Observação:", "OBSERVACAO", 0, 62, 160},
    };
    int n = 0;
    for (const Linha& l : linhas) {
        ++n;
        // Labels in the right-hand column get 28, those at the left edge 26, and the value starts
        // where the label ends: COMBUSTÍVEL at 95 has its value at 123, PLACAS at 0 has it at 26.
        const double largura = l.x > 0 ? 28 : 26;
        RotuloAbastecimento(d, "ppLabelAbastecimento" + std::to_string(n), l.x, l.y, largura, l.rotulo);
        // The component name comes from the column, so a column listed twice in the table would
        // give two components the same name.
        CampoAbastecimento(d, std::string("ppDB") + l.coluna, l.x + largura, l.y, l.w, l.coluna);
    }
    // Relies on the name the loop built for the DATA row. The value is SYSDATE, the database clock
    // when the query ran, not a date stored with the order; nn is the minutes, since mm is the
    // month.
    if (auto* data = d.FindAs<report::DBText>("ppDBDATA")) data->DisplayFormat = "dd/mm/yyyy hh:nn";
    // The signatures: driver, issuing company, authorising manager.
    for (int i = 0; i < 3; ++i) d.AddShape("ppLinhaAssinatura" + std::to_string(i + 1), {i * 65.0, 78, 58, 0});
    // The texts follow the three lines above, which start at 0, 65 and 130 and are 58 wide,
    // leaving a gap of 7 between signatures.
    CampoAbastecimento(d, "ppDBDescMotorista", 0, 79, 58, "DESC_NOME_MOTORISTA").font.Size = 7.5;
    CampoAbastecimento(d, "ppDBDescCpfMotorista", 0, 83, 58, "DESC_CPF_MOTORISTA").font.Size = 7.5;
    CampoAbastecimento(d, "ppDBEmitenteAssinatura", 65, 79, 58, "RAZAO_SOCIAL_EMITENTE").font.Size = 7.5;
    CampoAbastecimento(d, "ppDBNomeGerente", 130, 79, 58, "NOME_GERENTE").font.Size = 7.5;
    auto& gerente = d.AddLabel("ppLabelGerente", {130, 83, 58, 4}, "Gerente");
    gerente.font.Size = 7.5;
    d.AddShape("ppLinhaDivisoria", {0, 90, 192, 0});
}

}  // namespace

TeDocAbastecimentoViagem::TeDocAbastecimentoViagem(ui::Component* tela, std::function<db::Query*()> selecionarCTe,
                                                   std::function<void(bool)> habilitarBotoes)
    : selecionarCTe_(std::move(selecionarCTe)), habilitarBotoes_(std::move(habilitarBotoes)) {
    Q_CTE_Viagem_Abastecimento = CriaConsulta(tela, "Q_CTE_Viagem_Abastecimento");
    // Trips are reached from the listed CT-es through either link to CTE_VIAGEM_PEDIDO, leaving
    // out categories marked as manual documents. Cancelled orders and those already tied to an
    // entry invoice are dropped. The outer joins keep an order whose station, vehicle, driver or
    // manager is missing. The first driver is the one with the lowest ID_CTE_VIAGEM_MOTORISTA.
    // QUANTIDADE reads COMPLETAR O TANQUE when the flag is 1, otherwise the litres, such as 150
    // LITROS.
    Q_CTE_Viagem_Abastecimento->SQL.SetText(kSqlAbastecimentoViagem);
    ppRViagemAbastecimento = std::make_unique<report::BandedReport>();
    // Must run before the handlers are attached below, because FindBand looks for a band created
    // here.
    MontaAbastecimento(*ppRViagemAbastecimento);
    fonte_ = std::make_unique<report::DatasetSource>(*Q_CTE_Viagem_Abastecimento);
    // The report gets a bare pointer, so fonte_ has to stay alive for as long as the report can
    // run.
    ppRViagemAbastecimento->DataSet = fonte_.get();
    ppRViagemAbastecimento->BeforePrint = [this](report::BandedReport& r) {
        // Restarts the count for each run. Without it, a preview after one of three orders would
        // begin at 4 and lose the divider under its first order.
        ordem_ = 0;
        CarregaLogotipoRelatorio(dynamic_cast<report::ImageElement*>(r.FindComponent("ppImage1")));
    };
    // The divider is printed on the 1st, 3rd, 5th ... order.
    ppRViagemAbastecimento->FindBand("ppDetailBand12")->BeforePrint = [this](report::Band& b, bool&) {
        ++ordem_;
        // Set both ways on every order, because the same shape is reused for each band and would
        // otherwise keep the previous order's state.
        b.Find("ppLinhaDivisoria")->Enabled = ordem_ % 2 == 1;
    };
}

// Defined here, where the included report headers complete the types that the unique_ptr members
// delete.
TeDocAbastecimentoViagem::~TeDocAbastecimentoViagem() = default;

void TeDocAbastecimentoViagem::previewAbastecimentoViagem(bool p_imprimir) {
    // Clears what an earlier call left under the key, otherwise orders of CT-es no longer selected
    // would come out too.
    LimpaClausulaIn(5);
    try {
        db::Query* cte = selecionarCTe_();
        // Walks the whole dataset and leaves its cursor at the end. An empty selection inserts
        // nothing, so the query finds no orders and the warning appears.
        for (cte->First(); !cte->Eof(); cte->Next())
            InsereClausulaIn(5, rtl::Variant(Numero(cte->FieldByName("ID_CTE"))));
    } catch (const rtl::EAbort&) {
        // Caught ahead of the general handler so that an abort leaves the method instead of going
        // on to print.
        throw;
    } catch (const std::exception&) {
        // The report then shows what could be listed.
    }
    // Closed first so that Open runs the query against the list just written, not the rows of a
    // previous call.
    Q_CTE_Viagem_Abastecimento->Close();
    Q_CTE_Viagem_Abastecimento->Open();
    if (Q_CTE_Viagem_Abastecimento->IsEmpty()) {
        ui::MessageDlg("Não foi Encontrado Dados para a Impressão!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    if (p_imprimir) {
        report::PrintOptions opcoes;
        opcoes.jobName = ppRViagemAbastecimento->Title;
        ImprimeRelatorio(*ppRViagemAbastecimento, opcoes);
        return;
    }
    habilitarBotoes_(false);
    // Enables the buttons again however the preview ends, an exception included. The print and
    // empty-result paths return earlier and never disable them.
    rtl::ScopeExit reabilita([this] { habilitarBotoes_(true); });
    Preview(ppRViagemAbastecimento.get());
}

}  // namespace korva
