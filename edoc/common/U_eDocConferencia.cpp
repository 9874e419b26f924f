// The conference reports both e-document screens show for the notes that
// have no authorised representation yet (key 5): the fields of each note
// with its instalments, then its items.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "edoc/common/U_eDocConferencia.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"

namespace korva {

namespace {

struct ColunaItem {
    const char* titulo;
    const char* campo;
    double x, w;
    bool direita;
};
// The names of one conference report's parts.
struct NomesConferencia {
    const char* cabecalho;
    const char* imagem;
    const char* bandaGrupo;
    const char* grupo;
    const char* detalhe;
};

// The layout both conference reports (NF-e and NFS-e) share: the title
// words "Documento para Conferência" beside the logo, one block per note
// with its fields and its instalments, then its items under their titles.
// `antesGrupo` and `antesDetalhe` reopen the note's instalments and items.
// Returns the logo image.
template <size_t NC, size_t NI>
report::ImageElement* MontaConferencia(report::BandedReport& r, const NomesConferencia& nomes,
                                       const CampoConferencia (&campos)[NC], const ColunaItem (&colunas)[NI],
                                       db::Query& faturas, std::function<void()> antesGrupo,
                                       std::function<void()> antesDetalhe) {
    r.Title = "Documento para Conferência";
    r.Page = report::PageSize::A4();
    r.Margins = {8, 8, 8, 8};
    r.PrintIfEmpty = false;
    report::Band& titulo = r.AddBand(report::BandKind::PageHeader, nomes.cabecalho, 22);
    report::ImageElement* imagem = &titulo.AddImage(nomes.imagem, {0, 0, 40, 20});
    imagem->Stretch = false;
    struct Palavra {
        const char* nome;
        double x;
        const char* texto;
    };
    for (const Palavra& w : {Palavra{"ppLabelTitulo1", 50, "Documento"}, Palavra{"ppLabelTitulo2", 95, "para"},
                             Palavra{"ppLabelTitulo3", 120, "Conferência"}}) {
        report::Label& l = titulo.AddLabel(w.nome, {w.x, 5, 70, 10}, w.texto);
        l.font.Size = 16;
        l.font.Bold = true;
    }
    titulo.AddShape("ppLinhaTitulo", {0, 21, 194, 0});

    report::Band& cabecalho = r.AddBand(report::BandKind::GroupHeader, nomes.bandaGrupo, 62);
    report::Group& grupo = r.AddGroup(nomes.grupo, "ID_NOTA_FISCAL");
    grupo.Header = &cabecalho;
    CaixasConferencia(cabecalho, campos, 0, "Nota");
    report::Memo& memo = cabecalho.AddMemo("ppMemoFaturas", {0, 57, 194, 4});
    memo.font.Size = 7;
    cabecalho.BeforePrint = [&faturas, antesGrupo](report::Band& b, bool&) {
        antesGrupo();
        std::string texto;
        if (faturas.Active())
            for (faturas.First(); !faturas.Eof(); faturas.Next())
                texto += (texto.empty() ? "Faturas: " : "   ") + Texto(faturas.FieldByName("NDUP")) + " " +
                         rtl::FormatDateTime("dd/mm/yyyy", faturas.FieldByName("DATA_VENCIMENTO").AsDateTime()) +
                         " R$ " + rtl::FormatFloat("#,##0.00", Numero(faturas.FieldByName("VDUP")));
        b.FindAs<report::Memo>("ppMemoFaturas")->Lines = texto;
    };

    report::Band& detalhe = r.AddBand(report::BandKind::Detail, nomes.detalhe, 5);
    report::Band& itens = r.AddBand(report::BandKind::SubDetail, "ppDetailBandItens", 4.5);
    int n = 0;
    for (const ColunaItem& c : colunas) {
        ++n;
        report::Label& t = detalhe.AddLabel("ppLabelItem" + std::to_string(n), {c.x, 0.5, c.w, 4}, c.titulo);
        t.font.Size = 6.5;
        t.font.Bold = true;
        report::DBText& v = itens.AddDBText(std::string("ppDBItem") + c.campo, {c.x, 0.3, c.w, 4}, c.campo);
        v.font.Size = 6.5;
        if (c.direita) {
            t.Alignment = report::Align::Right;
            v.Alignment = report::Align::Right;
        }
    }
    detalhe.BeforePrint = [antesDetalhe](report::Band&, bool&) { antesDetalhe(); };
    return imagem;
}

const CampoConferencia kCamposNota[] = {
    {"Número", "NUMERO_DOCUMENTO", 0, 1, 30},           {"Série", "SERIE", 32, 1, 15},
    {"Emissão", "DATA_EMISSAO", 50, 1, 30},             {"Natureza", "NATUREZA_OPERACAO", 85, 1, 109},
    {"Emitente", "RAZAO_SOCIAL_EMITENTE", 0, 9, 110},   {"CNPJ", "CGC_EMITENTE", 112, 9, 40},
    {"IE", "IE_EMITENTE", 154, 9, 40},                  {"Endereço", "ENDERECO_EMITENTE", 0, 17, 130},
    {"Município", "CIDADE_EMITENTE", 132, 17, 62},      {"Destinatário", "NOME_DESTINATARIO", 0, 25, 110},
    {"CNPJ/CPF", "CPF_CNPJ_DESTINATARIO", 112, 25, 40}, {"IE", "IE_DESTINATARIO", 154, 25, 40},
    {"Endereço", "ENDERECO_DESTINATARIO", 0, 33, 130},  {"Município", "CIDADE_DESTINATARIO", 132, 33, 62},
    {"Base ICMS", "BASE_ICMS", 0, 41, 30},              {"Valor ICMS", "VALOR_ICMS", 32, 41, 30},
    {"Base ICMS ST", "BASE_ICMS_ST", 64, 41, 30},       {"Valor ICMS ST", "VALOR_ICMS_ST", 96, 41, 30},
    {"Valor Produtos", "VALOR_PRODUTOS", 128, 41, 32},  {"Valor Nota", "VALOR_NOTA", 162, 41, 32},
    {"Transportador", "NOME_TRANSPORTADORA", 0, 49, 90}, {"Placa", "PLACA", 92, 49, 20},
    {"Volumes", "QUANTIDADE_VOLUMES", 114, 49, 20},     {"Peso Bruto", "PESO_BRUTO", 136, 49, 28},
    {"Peso Líquido", "PESO_LIQUIDO", 166, 49, 28},
};
const ColunaItem kColunasItem[] = {
    {"Código", "CODIGO_PRODUTO", 0, 16, false},  {"Descrição", "DESCRICAO", 17, 62, false},
    {"NCM", "NCM", 80, 14, false},               {"CST", "CST_ICMS", 95, 8, false},
    {"CFOP", "CFOP", 104, 9, false},             {"Un", "UNIDADE_MEDIDA", 114, 8, false},
    {"Qtde", "QUANTIDADE", 123, 17, true},       {"Unitário", "VALOR_UNITARIO", 141, 16, true},
    {"Total", "TOTAL_ITEM", 158, 18, true},      {"ICMS", "VALOR_ICMS", 177, 17, true},
};
const CampoConferencia kCamposNFSe[] = {
    {"Número", "NUMERO_DOCUMENTO", 0, 1, 30},
    {"Série", "SERIE", 32, 1, 15},
    {"Emissão", "DATA_EMISSAO", 50, 1, 30},
    {"Natureza", "NATUREZA_OPERACAO", 85, 1, 109},
    {"Prestador", "RAZAO_SOCIAL_EMITENTE", 0, 9, 110},
    {"CNPJ", "CGC_EMITENTE", 112, 9, 40},
    {"Inscrição Municipal", "INSCRICAO_MUNICIPAL_PRESTADOR", 154, 9, 40},
    {"Endereço", "ENDERECO_EMITENTE", 0, 17, 130},
    {"Município", "CIDADE_EMITENTE", 132, 17, 62},
    {"Tomador", "NOME_DESTINATARIO", 0, 25, 110},
    {"CNPJ/CPF", "CPF_CNPJ_DESTINATARIO", 112, 25, 40},
    {"Inscrição Municipal", "INSCRICAO_MUNICIPAL_TOMADOR", 154, 25, 40},
    {"Endereço", "ENDERECO_DESTINATARIO", 0, 33, 130},
    {"Município", "CIDADE_DESTINATARIO", 132, 33, 62},
    {"Valor Serviços", "VALOR_SERVICOS", 0, 41, 40},
    {"Alíquota ISS", "ALIQUOTA_ISS", 42, 41, 30},
    {"Valor ISS", "VALOR_ISS", 74, 41, 40},
    {"Valor Nota", "VALOR_NOTA", 154, 41, 40},
    {"Observações", "INFORMACOES_COMPLEMENTARES", 0, 49, 194},
};
const ColunaItem kColunasNFSe[] = {
    {"Código", "CODIGO_PRODUTO", 0, 16, false},     {"Discriminação do Serviço", "DESCRICAO", 17, 105, false},
    {"Un", "UNIDADE_MEDIDA", 123, 10, false},        {"Qtde", "QUANTIDADE", 134, 20, true},
    {"Unitário", "VALOR_UNITARIO", 155, 19, true}, {"Total", "TOTAL_ITEM", 175, 19, true},
};

}  // namespace

void CaixasConferencia(report::Band& banda, std::span<const CampoConferencia> campos, double topo,
                       const std::string& prefixo) {
    int n = 0;
    for (const CampoConferencia& c : campos) {
        ++n;
        const std::string numero = std::to_string(n);
        banda.AddLabel("ppLabel" + prefixo + numero, {c.x, topo + c.y, c.w, 3}, c.rotulo).font.Size = 6;
        banda.AddDBText("ppDB" + prefixo + numero, {c.x, topo + c.y + 3, c.w, 4}, c.campo).font.Size = 8;
    }
}

void CriaConsultasConferencia(ui::Component* dono, db::Query*& Q_DanfeConferencia,
                              db::Query*& Q_DanfeConferenciaItem, db::Query*& Q_DanfeConferenciaFatura,
                              db::Query*& Q_DanfeConferenciaNFSe) {
    // The notes of the conference report (key 5), their items and instalments.
    Q_DanfeConferencia = CriaConsulta(dono, "Q_DanfeConferencia");
    Q_DanfeConferencia->SQL.SetText(
        "SELECT N.ID_NOTA_FISCAL, N.CHAVE_ACESSO, N.NUMERO_DOCUMENTO, N.SERIE, N.SITUACAO, N.NATUREZA_OPERACAO,"
        "       N.RAZAO_SOCIAL_EMITENTE, N.CGC_EMITENTE, N.IE_EMITENTE,"
        "       N.LOGRADOURO_EMITENTE || ', ' || N.NUMERO_EMITENTE || ' - ' || N.BAIRRO_EMITENTE ENDERECO_EMITENTE,"
        "       N.MUNICIPIO_EMITENTE || ' - ' || N.UF_EMITENTE CIDADE_EMITENTE,"
        "       N.NOME_DESTINATARIO, N.CPF_CNPJ_DESTINATARIO, N.IE_DESTINATARIO,"
        "       N.LOGRADOURO_DESTINATARIO || ', ' || N.NUMERO_DESTINATARIO || ' - ' || N.BAIRRO_DESTINATARIO"
        "         ENDERECO_DESTINATARIO,"
        "       N.MUNICIPIO_DESTINATARIO || ' - ' || N.UF_DESTINATARIO CIDADE_DESTINATARIO,"
        "       TO_CHAR(TO_DATE(N.DATA_EMISSAO, 'YYYY-MM-DD'), 'DD/MM/YYYY') DATA_EMISSAO,"
        "       N.BASE_ICMS, N.VALOR_ICMS, N.BASE_ICMS_ST, N.VALOR_ICMS_ST, N.VALOR_PRODUTOS,"
        "       N.VALOR_FRETE, N.VALOR_SEGURO, N.VALOR_DESCONTO, N.VALOR_OUTRAS_DESPESAS, N.VALOR_IPI, N.VALOR_NOTA,"
        "       N.NOME_TRANSPORTADORA, N.PLACA, N.UF_PLACA, N.QUANTIDADE_VOLUMES, N.ESPECIE_VOLUMES, N.PESO_BRUTO,"
        "       N.PESO_LIQUIDO, N.INFORMACOES_COMPLEMENTARES"
        "  FROM KORVA_NFE.VW_NFE2 N"
        " WHERE N.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 5)"
        " ORDER BY N.NUMERO_DOCUMENTO");
    // Values and weights as the DANFE writes them.
    Q_DanfeConferencia->AfterOpen = [](db::Dataset& d) {
        FormataColunas(d,
                       {"BASE_ICMS", "VALOR_ICMS", "BASE_ICMS_ST", "VALOR_ICMS_ST", "VALOR_PRODUTOS", "VALOR_FRETE",
                        "VALOR_SEGURO", "VALOR_DESCONTO", "VALOR_OUTRAS_DESPESAS", "VALOR_IPI", "VALOR_NOTA"},
                       "#,0.00");
        FormataColunas(d, {"PESO_BRUTO", "PESO_LIQUIDO"}, "#,0.000");
    };
    Q_DanfeConferenciaItem = CriaConsulta(dono, "Q_DanfeConferenciaItem");
    Q_DanfeConferenciaItem->SQL.SetText(
        "SELECT I.CODIGO_PRODUTO,"
        "       TRIM(I.DESCRICAO_PRODUTO || ' ' || I.INFORMACOES_ADICIONAIS) DESCRICAO, I.NCM, I.TAG_ICMS CST_ICMS,"
        "       I.CFOP, NVL(I.UNIDADE_COMERCIAL, I.UNIDADE) UNIDADE_MEDIDA,"
        "       DECODE(I.TIPO_DEVOLUCAO, 'V', 0, NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE)) QUANTIDADE,"
        "       NVL(I.VALOR_UNITARIO_COMERCIAL, I.VALOR_UNITARIO_NUMERO) VALOR_UNITARIO, I.VALOR_TOTAL TOTAL_ITEM,"
        "       I.BASE_ICMS BASE_CALCULO_ICMS, NVL(I.VALOR_ICMS, 0) - NVL(I.VALOR_FCP, 0) VALOR_ICMS, I.VALOR_IPI,"
        "       NVL(I.ALIQUOTA_ICMS, 0) - NVL(I.ALIQUOTA_FCP, 0) ALIQUOTA_ICMS, I.ALIQUOTA_IPI, I.NUMERO_ITEM,"
        "       NVL(PV.CASA_DECIMAL_QUANTIDADE_NFE, 4) CASA_DECIMAL_QUANTIDADE_NFE, NF.EMITENTE, NF.TIPO_DOCUMENTO,"
        "       NVL(NF.FINALIDADE_EMISSAO, 0) FINALIDADE_EMISSAO"
        "  FROM KORVA_NFE.VW_ITEM_NFE2 I"
        "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
        " WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
        " ORDER BY I.NUMERO_ITEM");
    Q_DanfeConferenciaItem->AfterOpen = [](db::Dataset& d) {
        FormataColunas(d, {"VALOR_UNITARIO", "TOTAL_ITEM", "BASE_CALCULO_ICMS", "VALOR_ICMS", "VALOR_IPI"}, "#,0.00");
        // The quantities with the decimals the company issues its NF-e with.
        int casas = 4;
        if (!d.IsEmpty())
            if (db::Field* c = d.FindField("CASA_DECIMAL_QUANTIDADE_NFE"))
                casas = std::clamp(static_cast<int>(Numero(*c)), 0, 10);
        if (db::Field* f = d.FindField("QUANTIDADE"))
            f->DisplayFormat = casas > 0 ? "#,0." + std::string(static_cast<size_t>(casas), '0') : "#,0";
    };
    Q_DanfeConferenciaFatura = CriaConsulta(dono, "Q_DanfeConferenciaFatura");
    Q_DanfeConferenciaFatura->SQL.SetText(
        "SELECT F.NDUP, F.VDUP, TO_DATE(F.DVENC, 'YYYY-MM-DD') DATA_VENCIMENTO"
        "  FROM KORVA_NFE.VW_FATURA2 F"
        " WHERE F.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
        "   AND TO_NUMBER(TO_CHAR(F.VDUP, 'FM999999999999990.00')) > 0"
        " ORDER BY F.DVENC, F.NDUP");
    // The supplier's XML of an imported document, by its key.
    // The NFS-e of the same key, with what a service note shows: the
    // provider's and the taker's municipal registrations and the ISS.
    Q_DanfeConferenciaNFSe = CriaConsulta(dono, "Q_DanfeConferenciaNFSe");
    Q_DanfeConferenciaNFSe->SQL.SetText(
        "SELECT N.ID_NOTA_FISCAL, N.CHAVE_ACESSO, N.NUMERO_DOCUMENTO, N.SERIE, N.SITUACAO, N.NATUREZA_OPERACAO,"
        "       TO_CHAR(NF.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO,"
        "       N.RAZAO_SOCIAL_EMITENTE, N.CGC_EMITENTE, EMP.INSCRICAO_MUNICIPAL INSCRICAO_MUNICIPAL_PRESTADOR,"
        "       N.LOGRADOURO_EMITENTE || ', ' || N.NUMERO_EMITENTE || ' - ' || N.BAIRRO_EMITENTE ENDERECO_EMITENTE,"
        "       N.MUNICIPIO_EMITENTE || ' - ' || N.UF_EMITENTE CIDADE_EMITENTE,"
        "       N.NOME_DESTINATARIO, N.CPF_CNPJ_DESTINATARIO, ENT.INSCRICAO_MUNICIPAL INSCRICAO_MUNICIPAL_TOMADOR,"
        "       N.LOGRADOURO_DESTINATARIO || ', ' || N.NUMERO_DESTINATARIO || ' - ' || N.BAIRRO_DESTINATARIO"
        "         ENDERECO_DESTINATARIO,"
        "       N.MUNICIPIO_DESTINATARIO || ' - ' || N.UF_DESTINATARIO CIDADE_DESTINATARIO,"
        "       N.VALOR_PRODUTOS VALOR_SERVICOS,"
        "       (SELECT MAX(S.ALIQUOTA_ISSQN_NFE) FROM KORVA_NFE.ITEM_NOTA IT"
        "          JOIN KORVA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = IT.ID_ITEM_NOTA"
        "         WHERE IT.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL) ALIQUOTA_ISS,"
        "       (SELECT SUM(ROUND(IT.VALOR_TOTAL * S.ALIQUOTA_ISSQN_NFE / 100, 2)) FROM KORVA_NFE.ITEM_NOTA IT"
        "          JOIN KORVA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = IT.ID_ITEM_NOTA"
        "         WHERE IT.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL) VALOR_ISS,"
        "       N.VALOR_NOTA, N.INFORMACOES_COMPLEMENTARES"
        "  FROM KORVA_NFE.VW_NFE2 N"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = N.ID_ENTIDADE_DEST"
        " WHERE N.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 5)"
        " ORDER BY N.NUMERO_DOCUMENTO");
    Q_DanfeConferenciaNFSe->AfterOpen = [](db::Dataset& d) {
        FormataColunas(d, {"VALOR_SERVICOS", "ALIQUOTA_ISS", "VALOR_ISS", "VALOR_NOTA"}, "#,0.00");
    };
}

report::ImageElement* MontaConferenciaNFe(report::BandedReport& r, db::Query& faturas,
                                          std::function<void()> antesGrupo, std::function<void()> antesDetalhe) {
    return MontaConferencia(r, {"ppHeaderBand2", "ppImage2", "ppGroupHeaderBand2", "ppGroup2", "ppDetailBand2"},
                            kCamposNota, kColunasItem, faturas, std::move(antesGrupo), std::move(antesDetalhe));
}

report::ImageElement* MontaConferenciaNFSe(report::BandedReport& r, db::Query& faturas,
                                           std::function<void()> antesGrupo, std::function<void()> antesDetalhe) {
    return MontaConferencia(r, {"ppHeaderBand9", "ppImage5", "ppGroupHeaderBand9", "ppGroup9", "ppDetailBand19"},
                            kCamposNFSe, kColunasNFSe, faturas, std::move(antesGrupo), std::move(antesDetalhe));
}

void TituloConferencia(report::BandedReport& r, bool cancelado) {
    static_cast<report::Label*>(r.FindComponent("ppLabelTitulo1"))->Caption = "Documento";
    static_cast<report::Label*>(r.FindComponent("ppLabelTitulo2"))->Caption = cancelado ? " " : "para";
    static_cast<report::Label*>(r.FindComponent("ppLabelTitulo3"))->Caption = cancelado ? "Cancelado" : "Conferência";
    r.Title = cancelado ? "Documento Cancelado" : "Documento para Conferência";
}

void ReabreConferencia(db::Query& q, double idNotaFiscal) {
    q.Close();
    q.ParamByName("ID_NOTA_FISCAL").SetValue(rtl::Variant(idNotaFiscal));
    q.Open();
}

void MostraConferencia(ui::Component* dono, report::BandedReport& r, db::Query& notas, db::Query& itens,
                       bool imprimir, const std::string& fila) {
    report::DatasetSource fonteNotas(notas), fonteItens(itens);
    report::Band* bandaItens = r.FindBand("ppDetailBandItens");
    r.DataSet = &fonteNotas;
    bandaItens->DataSet = &fonteItens;
    rtl::ScopeExit solta([&r, bandaItens] {
        r.DataSet = nullptr;
        bandaItens->DataSet = nullptr;
    });
    notas.First();
    if (imprimir) {
        report::PrintOptions opcoes;
        opcoes.queue = fila;
        opcoes.jobName = r.Title;
        ImprimeRelatorio(r, opcoes);
        return;
    }
    auto* preview = ui::Create<TF_Preview>(dono);
    rtl::ScopeExit libera([preview] { preview->Free(); });
    preview->Execute(&r);
}

}  // namespace korva
