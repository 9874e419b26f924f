// The screen's own prints: the freight letters of the selected CT-e (the
// shared routine of both screens), and the list of delivery stubs of the selected notes, which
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

namespace {

void SaiDoRelatorio(report::BandedReport& r, bool imprimir) {
    if (!imprimir) {
        Preview(&r);
        return;
    }
    report::PrintOptions opcoes;
    opcoes.jobName = r.Title;
    report::PrintDocument(r.Prepare(), opcoes);
}

}  // namespace

void TF_eDoc::ConstroiConsultasImpressao() {
    CartaFrete = std::make_unique<TeDocCartaFrete>(
        this, [this] { return selecionarCTe(); }, [this](bool ligar) { habilitarBotoes(ligar); });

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

void TF_eDoc::imprimeCartaFrete(bool imprimir) { CartaFrete->imprimeCartaFrete(imprimir); }

void TF_eDoc::geraNotaEntradaCartaFrete() { CartaFrete->geraNotaEntradaCartaFrete(); }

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

}  // namespace korva
