#include "edoc/common/U_eDocCanhotosPendentes.h"

#include <string>

#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/scope.h"

namespace korva {

const char* SqlCanhotosPendentes() {
    return "SELECT NF.ID_NOTA_FISCAL, NS.NOTA_SAIDA NUMERO_DOCUMENTO, NS.SERIE, NS.DATA_EMISSAO,"
           "       C.RAZAO_SOCIAL NOME_DEST, NS.VALOR_TOTAL, NF.CHAVE_ACESSO, C.CIDADE || ' - ' || C.UF CIDADE_DEST,"
           "       R.NUMERO_ROMANEIO, EMP.RAZAO_SOCIAL NOME_EMPRESA"
           "  FROM KORVA_MAT.NOTA_SAIDA NS"
           "  JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NS.CODIGO_EMPRESA"
           "  LEFT JOIN KORVA_MAT.NOTA_SAIDA_CANHOTO CAN ON CAN.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
           "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
           "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE"
           "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
           "  LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NS.CODIGO_EMPRESA"
           " WHERE NS.CODIGO_CLIENTE IN (SELECT NC.CODIGO_CLIENTE FROM KORVA_MAT.NOTA_SAIDA NC"
           "                              WHERE NC.SEQUENCIAL_ROMANEIO IN"
           "                                    (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 14))"
           "   AND NVL(NS.SITUACAO, ' ') <> 'C'"
           "   AND CAN.NUMERO_CANHOTO IS NULL"
           "   AND NVL(PV.IMPRIME_CANHOTO_PENDENTE_FAT, 0) = 1"
           "   AND TRUNC(NS.DATA_SAIDA) <= TRUNC(SYSDATE) - NVL(PV.CANHOTO_PENDENTE_DIAS, 0)"
           " ORDER BY C.RAZAO_SOCIAL, NS.DATA_EMISSAO, NS.NOTA_SAIDA";
}

void FormataCanhotos(db::Dataset& d) {
    FormataColunas(d, {"VALOR_TOTAL"}, "#,0.00");
    FormataColunas(d, {"DATA_EMISSAO"}, "dd/mm/yyyy");
}

report::ImageElement* MontaRelacaoCanhotos(report::BandedReport& r, report::RowSource* fonte) {
    r.Title = "Relação de Canhotos";
    r.Page = report::PageSize::A4();
    r.Margins = {10, 10, 10, 10};
    r.PrintIfEmpty = false;
    r.DataSet = fonte;
    report::Band& cabecalho = r.AddBand(report::BandKind::PageHeader, "ppHeaderBandCanhotos", 22);
    report::ImageElement* logotipo = &cabecalho.AddImage("ppImage3", {0, 0, 28, 13});
    logotipo->Stretch = false;
    auto& titulo = cabecalho.AddLabel("ppLabelTituloCanhotos", {30, 0, 130, 7}, "Relação de Canhotos");
    titulo.font.Bold = true;
    titulo.font.Size = 12;
    titulo.Alignment = report::Align::Center;
    cabecalho.AddDBText("ppDBEmpresaCanhotos", {30, 8, 120, 5}, "NOME_EMPRESA");
    cabecalho.AddSysData("ppSysDataEmissao", {150, 8, 40, 5}, report::SysDataKind::Date, "Emissão: ");
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
    };
    static const Coluna colunas[] = {{"Romaneio", "NUMERO_ROMANEIO", 0, 20},  {"NF-e", "NUMERO_DOCUMENTO", 22, 16},
                                     {"Série", "SERIE", 38, 10},              {"Emissão", "DATA_EMISSAO", 49, 20},
                                     {"Destinatário", "NOME_DEST", 70, 58},   {"Cidade", "CIDADE_DEST", 129, 38},
                                     {"Valor", "VALOR_TOTAL", 168, 22}};
    report::Band& detalhe = r.AddBand(report::BandKind::Detail, "ppDetailBandCanhotos", 16);
    int n = 0;
    for (const Coluna& c : colunas) {
        ++n;
        auto& t = cabecalho.AddLabel("ppLabelColuna" + std::to_string(n), {c.x, 15, c.w, 5}, c.titulo);
        t.font.Bold = true;
        auto& v = detalhe.AddDBText(std::string("ppDBCanhoto") + c.campo, {c.x, 1, c.w, 5}, c.campo);
        if (std::string(c.campo) == "VALOR_TOTAL") {
            t.Alignment = report::Align::Right;
            v.Alignment = report::Align::Right;
        }
    }
    cabecalho.AddShape("ppLinhaCabecalho", {0, 21, 190, 0});
    detalhe.AddDBText("ppDBCanhotoChave", {22, 6, 100, 4}, "CHAVE_ACESSO").font.Size = 7;
    detalhe.AddLabel("ppLabelCanhotoRecebido", {120, 7, 70, 4}, "Canhoto recebido: ____/____/______").font.Size = 8;
    detalhe.AddShape("ppLinhaCanhoto", {0, 15, 190, 0});
    report::Band& rodape = r.AddBand(report::BandKind::PageFooter, "ppFooterBandCanhotos", 8);
    rodape.AddSysData("ppSysDataPaginaCanhotos", {150, 2, 40, 4}, report::SysDataKind::PageOfPages);
    return logotipo;
}

bool MostraCanhotosPendentes(db::Query& Q_Relatorio, report::BandedReport& ppRelatorio) {
    Q_Relatorio.Close();
    Q_Relatorio.Open();
    if (Q_Relatorio.IsEmpty()) return false;
    report::DatasetSource pendentes(Q_Relatorio);
    report::RowSource* proprias = ppRelatorio.DataSet;
    ppRelatorio.DataSet = &pendentes;
    rtl::ScopeExit volta([&] { ppRelatorio.DataSet = proprias; });
    Preview(&ppRelatorio);
    return true;
}

}  // namespace korva
