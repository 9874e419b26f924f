// The conference print of the NF-e TXT generator: the e-documents of the
// invoices just read, one group per document, with the issuer, recipient,
// tax totals, carrier, instalments, items and additional information.
#include <cstdio>

#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "printing/U_NFe.h"

namespace korva {

namespace {

struct CampoRelatorio {
    const char* titulo;
    const char* campo;
    double x, y, largura;
};

void Titulo(report::Label& l) {
    l.font.Bold = true;
    l.font.Size = 7;
}

// A block: its caption on a line, then captioned fields in small print.
void Bloco(report::Band& b, const char* nome, const char* titulo, double y, double altura,
           std::initializer_list<CampoRelatorio> campos) {
    auto& caixa = b.AddShape(std::string("ppShape") + nome, {0, y, 197.3, altura}, report::ShapeKind::Rectangle);
    caixa.LineWidth = 0.2;
    Titulo(b.AddLabel(std::string("ppLabel") + nome, {1, y - 3.6, 120, 3.5}, titulo));
    for (const CampoRelatorio& c : campos) {
        auto& l = b.AddLabel(std::string("ppLabel") + c.campo, {c.x + 0.5, y + c.y, c.largura, 2.8}, c.titulo);
        l.font.Size = 5.5;
        auto& t = b.AddDBText(std::string("ppDB") + c.campo, {c.x + 0.5, y + c.y + 2.8, c.largura - 1, 3.6}, c.campo);
        t.font.Size = 7.5;
    }
}

struct ColunaItem {
    const char* titulo;
    const char* campo;
    double x, largura;
    bool direita;
};

const ColunaItem kColunasItens[] = {
    {"Cod. Prod.", "CODIGO_PRODUTO", 0, 14, false},
    {"Descriçao do Produto/Serviço", "DESCRICAO_PRODUTO", 14, 50, false},
    {"NCM/SH", "NCM", 64, 13, false},
    {"CST", "CST", 77, 7, false},
    {"CFOP", "CFOP", 84, 8, false},
    {"Unid.", "UNIDADE", 92, 8, false},
    {"Qtd.", "QUANTIDADE", 100, 13, true},
    {"Vlr. Unit.", "VALOR_UNITARIO_NUMERICO", 113, 15, true},
    {"Vlr. Total", "VALOR_TOTAL", 128, 14, true},
    {"BC. ICMS", "BASE_ICMS", 142, 13, true},
    {"Vlr. ICMS", "VALOR_ICMS", 155, 12, true},
    {"Vlr. IPI", "VALOR_IPI", 167, 11, true},
    {"% ICMS", "ALIQUOTA_ICMS", 178, 9.5, true},
    {"% IPI", "ALIQUOTA_IPI", 187.5, 9.5, true},
};

}  // namespace

void TF_NFe::MontaRelatorio() {
    relatorio_ = std::make_unique<report::BandedReport>();
    report::BandedReport& r = *relatorio_;
    r.Title = "Conferência de NF-e";
    r.Page = report::PageSize::A4();
    r.Margins = {6.35, 6.35, 6.35, 6.35};
    r.PrintIfEmpty = false;
    fonteRelatorio_ = std::make_unique<report::DatasetSource>(*Q_Relatorio);
    fonteItens_ = std::make_unique<report::DatasetSource>(*Q_RelatorioItens);
    fonteFatura_ = std::make_unique<report::DatasetSource>(*Q_RelatorioFatura);
    r.DataSet = fonteRelatorio_.get();
    r.BeforePrint = [this](report::BandedReport&) { RelatorioBeforePrint(); };

    // Page header: the issuer and the document's number.
    report::Band& cab = r.AddBand(report::BandKind::PageHeader, "ppHeaderBand1", 30);
    cab.AddShape("ppShapeCabecalho", {0, 0, 197.3, 28}, report::ShapeKind::Rectangle);
    auto& logo = cab.AddImage("ppImage1", {1, 1.5, 27.3, 25.1});
    logo.Stretch = true;
    auto& nome = cab.AddDBText("ppDBRazaoSocial", {31, 2, 110, 5}, "RAZAO_SOCIAL_EMITENTE");
    nome.font.Bold = true;
    nome.font.Size = 10;
    cab.AddDBText("ppDBFantasia", {31, 7.5, 110, 4}, "FANTASIA_EMITENTE").font.Size = 8;
    cab.AddDBText("ppDBEnderecoRemetente", {31, 12, 110, 4}, "ENDERECO_REMETENTE").font.Size = 8;
    cab.AddDBText("ppDBEnderecoMunicipio", {31, 16.5, 110, 4}, "ENDERECO_MUNICIPIO").font.Size = 8;
    cab.AddDBText("ppDBFoneEmitente", {31, 21, 60, 4}, "FONE_EMITENTE").font.Size = 8;
    cab.AddDBText("ppDBCnpjEmitente", {92, 21, 50, 4}, "CNPJ_EMITENTE").font.Size = 8;
    cab.AddShape("ppLineCabecalho", {145, 0, 0, 28}, report::ShapeKind::VerticalLine);
    cab.AddLabel("ppLabelSaida", {148, 2, 25, 4}, "Saída: 1").font.Size = 8;
    cab.AddLabel("ppLabelEntrada", {148, 6.5, 25, 4}, "Entrada: 2").font.Size = 8;
    auto& tipo = cab.AddDBText("ppDBTipoNota", {176, 3, 10, 7}, "TIPO_NOTA");
    tipo.font.Size = 14;
    tipo.font.Bold = true;
    tipo.Frame = true;
    tipo.Alignment = report::Align::Center;
    auto& no = cab.AddLabel("ppLabelNumero", {148, 13, 12, 5}, "No.");
    no.font.Bold = true;
    auto& numero = cab.AddDBText("ppDBNumero", {160, 13, 36, 5}, "NUMERO_DOCUMENTO");
    numero.font.Bold = true;
    numero.font.Size = 10;
    cab.AddLabel("ppLabelSerie", {148, 19, 12, 5}, "Série:").font.Bold = true;
    cab.AddDBText("ppDBSerie", {160, 19, 36, 5}, "SERIE");

    // One group per e-document.
    report::Band& grupo = r.AddBand(report::BandKind::GroupHeader, "ppGroupHeaderBand2", 132);
    report::Group& g = r.AddGroup("ppGroup1", "ID_NOTA_FISCAL");
    g.Header = &grupo;
    Bloco(grupo, "Destinatario", "Destinatário/Remetente", 4, 25,
          {{"NOME / RAZÃO SOCIAL", "NOME_DESTINATARIO", 0, 2, 110},
           {"CNPJ/CPF", "CNPJ_CPF_DESTINATARIO", 110, 2, 45},
           {"DATA DA EMISSÃO", "DATA_EMISSAO_NOTA", 155, 2, 42},
           {"ENDEREÇO", "ENDERECO_DESTINATARIO", 0, 10, 90},
           {"BAIRRO / DISTRITO", "BAIRRO_DESTINATARIO", 90, 10, 45},
           {"CEP", "CEP_DESTINATARIO", 135, 10, 20},
           {"DATA SAÍDA/ENTRADA", "DATA_SAIDA_ENTRADA_NOTA", 155, 10, 42},
           {"MUNICÍPIO", "MUNICIPIO_DESTINATARIO", 0, 18, 60},
           {"FONE", "FONE_DESTINATARIO", 60, 18, 30},
           {"UF", "UF_DESTINATARIO", 90, 18, 10},
           {"INSCRIÇÃO ESTADUAL", "IE_DESTINATARIO", 100, 18, 35},
           {"HORA DA SAÍDA", "HORA_SAIDA", 135, 18, 20},
           {"FATURAMENTO", "DESCRICAO_FATURAMENTO", 155, 18, 42}});
    Bloco(grupo, "Imposto", "Cálculo do Imposto", 34, 17,
          {{"BASE DE CÁLCULO DO ICMS", "BASE_ICMS", 0, 1, 40},
           {"VALOR DO ICMS", "VALOR_ICMS", 40, 1, 40},
           {"BASE CÁLC. ICMS SUBST.", "BASE_ICMS_ST", 80, 1, 40},
           {"VALOR DO ICMS SUBST.", "VALOR_ICMS_ST", 120, 1, 40},
           {"VALOR TOTAL DOS PRODUTOS", "VALOR_PRODUTOS", 160, 1, 37},
           {"VALOR DO FRETE", "VALOR_FRETE", 0, 9, 32},
           {"VALOR DO SEGURO", "VALOR_SEGURO", 32, 9, 32},
           {"DESCONTO", "VALOR_DESCONTO", 64, 9, 32},
           {"OUTRAS DESPESAS", "VALOR_OUTRAS_DESPESAS", 96, 9, 32},
           {"VALOR DO IPI", "VALOR_IPI", 128, 9, 32},
           {"VALOR TOTAL DA NOTA", "VALOR_NOTA", 160, 9, 37}});
    Bloco(grupo, "Transportador", "Transportador / Volumes Transportados", 56, 25,
          {{"NOME / RAZÃO SOCIAL", "NOME_TRANSPORTADORA", 0, 2, 70},
           {"FRETE POR CONTA", "MODALIDADE_FRETES", 70, 2, 25},
           {"CODIGO ANTT", "CODIGO_ANTT", 95, 2, 22},
           {"PLACA", "PLACA", 117, 2, 20},
           {"UF", "UF_PLACA", 137, 2, 10},
           {"CNPJ/CPF", "CPF_CNPJ_TRANSPORTADORA", 147, 2, 50},
           {"ENDEREÇO", "ENDERECO_TRANSPORTADORA", 0, 10, 95},
           {"MUNICÍPIO", "MUNICIPIO_TRANSPORTADORA", 95, 10, 42},
           {"UF", "UF_TRANSPORTADORA", 137, 10, 10},
           {"INSCRIÇÃO ESTADUAL", "IE_TRANSPORTADORA", 147, 10, 50},
           {"QUANTIDADE", "QUANTIDADE_VOLUMES", 0, 18, 25},
           {"ESPÉCIE", "ESPECIE_VOLUMES", 25, 18, 35},
           {"MARCA", "MARCA_VOLUMES", 60, 18, 35},
           {"NUMERAÇÃO", "NUMERACAO_VOLUMES", 95, 18, 35},
           {"PESO BRUTO", "PESO_BRUTO", 130, 18, 33},
           {"PESO LÍQUIDO", "PESO_LIQUIDO", 163, 18, 34}});
    grupo.AddLabel("ppLabelFrete", {71, 84.5, 60, 3}, "1-Emitente  2-Destinatario").font.Size = 5.5;
    Bloco(grupo, "Iest", "Inscrição Estadual do Substituto Tributário", 92, 8, {{"IEST", "IEST", 0, 0.5, 60}});
    grupo.AddShape("ppShapeFatura", {0, 104, 197.3, 26}, report::ShapeKind::Rectangle);
    Titulo(grupo.AddLabel("ppLabelFatura", {1, 100.4, 60, 3.5}, "Fatura"));
    auto& fatura = grupo.AddMemo("ppMemoFatura", {1, 105, 195, 24});
    fatura.font.Size = 7;
    grupo.BeforePrint = [this](report::Band& b, bool&) {
        ppGroupHeaderBand2BeforePrint();
        std::string linhas = "Número            Vencimento        Valor\n";
        for (Q_RelatorioFatura->First(); !Q_RelatorioFatura->Eof(); Q_RelatorioFatura->Next()) {
            char linha[160];
            const db::Field& venc = Q_RelatorioFatura->FieldByName("DATA_VENCIMENTO");
            std::snprintf(linha, sizeof linha, "%-18s%-18s%s\n", Texto(Q_RelatorioFatura->FieldByName("NDUP")).c_str(),
                          venc.IsNull() ? "" : rtl::FormatDateTime("dd/mm/yyyy", venc.AsDateTime()).c_str(),
                          rtl::FormatFloat("#,##0.00", Numero(Q_RelatorioFatura->FieldByName("VDUP"))).c_str());
            linhas += linha;
        }
        b.FindAs<report::Memo>("ppMemoFatura")->Lines = linhas;
    };

    // Detail: the items' column heads; the items follow in the sub-detail.
    report::Band& det = r.AddBand(report::BandKind::Detail, "ppDetailBand2", 7);
    report::Band& itens = r.AddBand(report::BandKind::SubDetail, "ppSubDetailItens", 4);
    itens.DataSet = fonteItens_.get();
    Titulo(det.AddLabel("ppLabelItens", {1, 0, 100, 3.5}, "Dados do Produto/Serviço"));
    for (const ColunaItem& c : kColunasItens) {
        auto& l = det.AddLabel(std::string("ppLabel") + c.campo, {c.x, 3.5, c.largura, 3.2}, c.titulo);
        l.font.Size = 5.5;
        l.font.Bold = true;
        l.Frame = true;
        auto& t = itens.AddDBText(std::string("ppDB") + c.campo, {c.x, 0, c.largura, 4}, c.campo);
        t.font.Size = 6.5;
        if (c.direita) t.Alignment = report::Align::Right;
    }
    det.BeforePrint = [this](report::Band&, bool&) { ppDetailBand2BeforePrint(); };

    // Group footer: the additional information.
    report::Band& rodape = r.AddBand(report::BandKind::GroupFooter, "ppGroupFooterBand2", 34);
    g.Footer = &rodape;
    Titulo(rodape.AddLabel("ppLabelDadosAdicionais", {1, 1, 80, 3.5}, "Dados Adicionais"));
    rodape.AddShape("ppShapeDados", {0, 5, 197.3, 28}, report::ShapeKind::Rectangle);
    rodape.AddLabel("ppLabelInfComplementares", {1, 5.5, 120, 3}, "INFORMAÇÕES COMPLEMENTARES").font.Size = 5.5;
    rodape.AddMemo("ppMemoInfComplementares", {1, 8.5, 128, 24}).DataField = "INFORMACOES_COMPLEMENTARES";
    rodape.AddShape("ppLineDados", {130, 5, 0, 28}, report::ShapeKind::VerticalLine);
    rodape.AddLabel("ppLabelFisco", {131, 5.5, 60, 3}, "RESERVADO AO FISCO").font.Size = 5.5;
    rodape.AddMemo("ppMemoFisco", {131, 8.5, 65, 24}).DataField = "INFORMACOES_ADICIONAIS_FISCO";
    for (const char* m : {"ppMemoInfComplementares", "ppMemoFisco"})
        rodape.FindAs<report::Memo>(m)->font.Size = 7;
}

}  // namespace korva
