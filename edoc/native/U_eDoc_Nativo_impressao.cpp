// "Imprime" and "Preview" of the in-process screen. The documents the tax
// authority has authorised (or that went out in contingency) are rendered
// by the fiscal components from their XML: printed on the printer chosen in
// cmbImpressoras, or exported as PDFs of the private temporary folder that
// are merged and handed to the printer or the viewer by path (never run).
// The NF-e without an authorised representation go to the conference
// report Relatorio instead, stamped "Cancelado" for a cancelled note where
// the company asks for it. In the reduced mode of an imported invoice the
// supplier's stored XML is rendered. The chosen printer is kept in eDOC.ini.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_eDocImpressao.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/fiscal/fiscal.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ini.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

const char* const kImpressaoNenhumDocumento = "Nenhum Documento Selecionado para ser Impresso!";

[[noreturn]] void impressao_NadaSelecionado() {
    ui::MessageDlg(kImpressaoNenhumDocumento, ui::MsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
}

void impressao_Reabre(db::Query* q, const std::string& parametro, const rtl::Variant& valor) {
    q->Close();
    q->ParamByName(parametro).SetValue(valor);
    q->Open();
}

// Sources of a conference report, alive while it prints: its notes, and
// the items and instalments of the current one.
struct impressao_FontesConferencia {
    impressao_FontesConferencia(db::Dataset& notas, TF_eDoc_Nativo& t) : nota(notas), itens(*t.Q_DanfeConferenciaItem) {}
    report::DatasetSource nota, itens;
};

struct impressao_CampoNota {
    const char* rotulo;
    const char* campo;
    double x, y, w;
};
struct impressao_ColunaItem {
    const char* titulo;
    const char* campo;
    double x, w;
    bool direita;
};
// The names of one conference report's parts.
struct impressao_NomesConferencia {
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
report::ImageElement* impressao_MontaConferencia(report::BandedReport& r, const impressao_NomesConferencia& nomes,
                                                 const impressao_CampoNota (&campos)[NC],
                                                 const impressao_ColunaItem (&colunas)[NI], db::Query& faturas,
                                                 std::function<void()> antesGrupo, std::function<void()> antesDetalhe) {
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
    int n = 0;
    for (const impressao_CampoNota& c : campos) {
        ++n;
        report::Label& rot = cabecalho.AddLabel("ppLabelNota" + std::to_string(n), {c.x, c.y, c.w, 3}, c.rotulo);
        rot.font.Size = 6;
        report::DBText& v = cabecalho.AddDBText(std::string("ppDBNota") + std::to_string(n), {c.x, c.y + 3, c.w, 4},
                                                c.campo);
        v.font.Size = 8;
    }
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
    n = 0;
    for (const impressao_ColunaItem& c : colunas) {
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

// A conference report bound to its notes while it is shown or printed.
void impressao_MostraConferencia(TF_eDoc_Nativo& t, report::BandedReport& r, db::Query& notas, bool imprimir) {
    impressao_FontesConferencia fontes(notas, t);
    r.DataSet = &fontes.nota;
    r.FindBand("ppDetailBandItens")->DataSet = &fontes.itens;
    rtl::ScopeExit solta([&r] {
        r.DataSet = nullptr;
        r.FindBand("ppDetailBandItens")->DataSet = nullptr;
    });
    notas.First();
    if (imprimir) {
        report::PrintOptions opcoes;
        opcoes.queue = t.FNomeImpressora;
        opcoes.jobName = r.Title;
        ImprimeRelatorio(r, opcoes);
        return;
    }
    auto* preview = ui::Create<TF_Preview>(&t);
    rtl::ScopeExit libera([preview] { preview->Free(); });
    preview->Execute(&r);
}

}  // namespace

// ---- construction

void TF_eDoc_Nativo::ConstroiImpressao() {
    // The notes of the conference report (key 5), their items and instalments.
    Q_DanfeConferencia = CriaConsulta(this, "Q_DanfeConferencia");
    Q_DanfeConferencia->SQL.SetText(
        "SELECT N.ID_NOTA_FISCAL, N.CHAVE_ACESSO, N.NUMERO_DOCUMENTO, N.SERIE, N.SITUACAO, N.NATUREZA_OPERACAO,"
        "       N.RAZAO_SOCIAL_EMITENTE, N.CGC_EMITENTE, N.IE_EMITENTE,"
        "       N.LOGRADOURO_EMITENTE || ', ' || N.NUMERO_EMITENTE || ' - ' || N.BAIRRO_EMITENTE ENDERECO_EMITENTE,"
        "       N.MUNICIPIO_EMITENTE || ' - ' || N.UF_EMITENTE CIDADE_EMITENTE,"
        "       N.NOME_DESTINATARIO, N.CPF_CNPJ_DESTINATARIO, N.IE_DESTINATARIO,"
        "       N.LOGRADOURO_DESTINATARIO || ', ' || N.NUMERO_DESTINATARIO || ' - ' || N.BAIRRO_DESTINATARIO"
        "         ENDERECO_DESTINATARIO,"
        "       N.MUNICIPIO_DESTINATARIO || ' - ' || N.UF_DESTINATARIO CIDADE_DESTINATARIO,"
        "       N.DATA_EMISSAO, N.BASE_ICMS, N.VALOR_ICMS, N.BASE_ICMS_ST, N.VALOR_ICMS_ST, N.VALOR_PRODUTOS,"
        "       N.VALOR_FRETE, N.VALOR_SEGURO, N.VALOR_DESCONTO, N.VALOR_OUTRAS_DESPESAS, N.VALOR_IPI, N.VALOR_NOTA,"
        "       N.NOME_TRANSPORTADORA, N.PLACA, N.UF_PLACA, N.QUANTIDADE_VOLUMES, N.ESPECIE_VOLUMES, N.PESO_BRUTO,"
        "       N.PESO_LIQUIDO, N.INFORMACOES_COMPLEMENTARES"
        "  FROM KORVA_NFE.VW_NFE2 N"
        " WHERE N.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 5)"
        " ORDER BY N.NUMERO_DOCUMENTO");
    Q_DanfeConferenciaItem = CriaConsulta(this, "Q_DanfeConferenciaItem");
    Q_DanfeConferenciaItem->SQL.SetText(
        "SELECT I.CODIGO_PRODUTO,"
        "       TRIM(I.DESCRICAO_PRODUTO || ' ' || I.INFORMACOES_ADICIONAIS) DESCRICAO, I.NCM, I.TAG_ICMS CST_ICMS,"
        "       I.CFOP, NVL(I.UNIDADE_COMERCIAL, I.UNIDADE) UNIDADE_MEDIDA,"
        "       DECODE(I.TIPO_DEVOLUCAO, 'V', 0, NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE)) QUANTIDADE,"
        "       NVL(I.VALOR_UNITARIO_COMERCIAL, I.VALOR_UNITARIO_NUMERO) VALOR_UNITARIO, I.VALOR_TOTAL TOTAL_ITEM,"
        "       I.BASE_ICMS BASE_CALCULO_ICMS, NVL(I.VALOR_ICMS, 0) - NVL(I.VALOR_FCP, 0) VALOR_ICMS, I.VALOR_IPI,"
        "       NVL(I.ALIQUOTA_ICMS, 0) - NVL(I.ALIQUOTA_FCP, 0) ALIQUOTA_ICMS, I.ALIQUOTA_IPI, I.NUMERO_ITEM"
        "  FROM KORVA_NFE.VW_ITEM_NFE2 I"
        " WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
        " ORDER BY I.NUMERO_ITEM");
    Q_DanfeConferenciaItem->AfterOpen = [](db::Dataset& d) {
        for (const char* c : {"VALOR_UNITARIO", "TOTAL_ITEM", "BASE_CALCULO_ICMS", "VALOR_ICMS", "VALOR_IPI"})
            if (db::Field* f = d.FindField(c)) f->DisplayFormat = "#,0.00";
        if (db::Field* f = d.FindField("QUANTIDADE")) f->DisplayFormat = "#,0.0000";
    };
    Q_DanfeConferenciaFatura = CriaConsulta(this, "Q_DanfeConferenciaFatura");
    Q_DanfeConferenciaFatura->SQL.SetText(
        "SELECT F.NDUP, F.VDUP, TO_DATE(F.DVENC, 'YYYY-MM-DD') DATA_VENCIMENTO"
        "  FROM KORVA_NFE.VW_FATURA2 F"
        " WHERE F.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
        "   AND TO_NUMBER(TO_CHAR(F.VDUP, 'FM999999999999990.00')) > 0"
        " ORDER BY F.DVENC, F.NDUP");
    // The supplier's XML of an imported document, by its key.
    Q_XMLMDeExportados = CriaConsulta(this, "Q_XMLMDeExportados");
    Q_XMLMDeExportados->SQL.SetText(
        "SELECT X.CHAVE, X.ARQUIVO_ZIP_NOME, X.ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE X"
        " WHERE X.CHAVE = :CHAVE AND X.ARQUIVO_XML IS NOT NULL");

    // The NFS-e of the same key, with what a service note shows: the
    // provider's and the taker's municipal registrations and the ISS.
    Q_DanfeConferenciaNFSe = CriaConsulta(this, "Q_DanfeConferenciaNFSe");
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
        for (const char* c : {"VALOR_SERVICOS", "ALIQUOTA_ISS", "VALOR_ISS", "VALOR_NOTA"})
            if (db::Field* f = d.FindField(c)) f->DisplayFormat = "#,0.00";
    };

    // The conference reports: the title words, one block per note with its
    // instalments, and its items.
    static const impressao_CampoNota kCamposNota[] = {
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
    static const impressao_ColunaItem kColunasItem[] = {
        {"Código", "CODIGO_PRODUTO", 0, 16, false},  {"Descrição", "DESCRICAO", 17, 62, false},
        {"NCM", "NCM", 80, 14, false},               {"CST", "CST_ICMS", 95, 8, false},
        {"CFOP", "CFOP", 104, 9, false},             {"Un", "UNIDADE_MEDIDA", 114, 8, false},
        {"Qtde", "QUANTIDADE", 123, 17, true},       {"Unitário", "VALOR_UNITARIO", 141, 16, true},
        {"Total", "TOTAL_ITEM", 158, 18, true},      {"ICMS", "VALOR_ICMS", 177, 17, true},
    };
    Relatorio = std::make_unique<report::BandedReport>();
    ppImage2 = impressao_MontaConferencia(
        *Relatorio, {"ppHeaderBand2", "ppImage2", "ppGroupHeaderBand2", "ppGroup2", "ppDetailBand2"}, kCamposNota,
        kColunasItem, *Q_DanfeConferenciaFatura, [this] { ppGroupHeaderBand2BeforePrint(); },
        [this] { ppDetailBand2BeforePrint(); });
    Relatorio->BeforePrint = [this](report::BandedReport& s) { RelatorioBeforePrint(s); };

    static const impressao_CampoNota kCamposNFSe[] = {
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
    static const impressao_ColunaItem kColunasNFSe[] = {
        {"Código", "CODIGO_PRODUTO", 0, 16, false},     {"Discriminação do Serviço", "DESCRICAO", 17, 105, false},
        {"Un", "UNIDADE_MEDIDA", 123, 10, false},        {"Qtde", "QUANTIDADE", 134, 20, true},
        {"Unitário", "VALOR_UNITARIO", 155, 19, true}, {"Total", "TOTAL_ITEM", 175, 19, true},
    };
    RelatorioNFSe = std::make_unique<report::BandedReport>();
    ppImage5 = impressao_MontaConferencia(
        *RelatorioNFSe, {"ppHeaderBand9", "ppImage5", "ppGroupHeaderBand9", "ppGroup9", "ppDetailBand19"},
        kCamposNFSe, kColunasNFSe, *Q_DanfeConferenciaFatura, [this] { ppGroupHeaderBand9BeforePrint(); },
        [this] { ppDetailBand19BeforePrint(); });
    RelatorioNFSe->BeforePrint = [this](report::BandedReport& s) { RelatorioNFSeBeforePrint(s); };

    Comprovante = std::make_unique<TComprovanteEntrega>(this, Q_ParametrosVendas);
    Canhotos = std::make_unique<TRelacaoCanhotos>(this);
    Formulario = std::make_unique<TImpressaoFormulario>(this);
    btnImprimeNota->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnImprimeNotaClick);
    btnComprovante->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnComprovanteClick);
    btnComprovantePy->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnComprovanteClick);
    btnImprime->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnImprimeClick);
    btnPreview->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnPreviewClick);
}

// ---- report events

void TF_eDoc_Nativo::RelatorioBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage2); }

void TF_eDoc_Nativo::ppDetailBand2BeforePrint() {
    impressao_Reabre(Q_DanfeConferenciaItem, "ID_NOTA_FISCAL",
                     rtl::Variant(Numero(Q_DanfeConferencia->FieldByName("ID_NOTA_FISCAL"))));
}

void TF_eDoc_Nativo::ppGroupHeaderBand2BeforePrint() {
    impressao_Reabre(Q_DanfeConferenciaFatura, "ID_NOTA_FISCAL",
                     rtl::Variant(Numero(Q_DanfeConferencia->FieldByName("ID_NOTA_FISCAL"))));
}

// Without a note (the report laid out on its own) there is nothing to reopen.
void TF_eDoc_Nativo::ppDetailBand19BeforePrint() {
    if (!ComLinha(Q_DanfeConferenciaNFSe)) return;
    impressao_Reabre(Q_DanfeConferenciaItem, "ID_NOTA_FISCAL",
                     rtl::Variant(Numero(Q_DanfeConferenciaNFSe->FieldByName("ID_NOTA_FISCAL"))));
}

void TF_eDoc_Nativo::ppGroupHeaderBand9BeforePrint() {
    if (!ComLinha(Q_DanfeConferenciaNFSe)) return;
    impressao_Reabre(Q_DanfeConferenciaFatura, "ID_NOTA_FISCAL",
                     rtl::Variant(Numero(Q_DanfeConferenciaNFSe->FieldByName("ID_NOTA_FISCAL"))));
}

void TF_eDoc_Nativo::relatorioConferenciaNFe(bool cancelado, bool imprimir) {
    report::BandedReport& r = *Relatorio;
    static_cast<report::Label*>(r.FindComponent("ppLabelTitulo1"))->Caption = "Documento";
    static_cast<report::Label*>(r.FindComponent("ppLabelTitulo2"))->Caption = cancelado ? " " : "para";
    static_cast<report::Label*>(r.FindComponent("ppLabelTitulo3"))->Caption = cancelado ? "Cancelado" : "Conferência";
    r.Title = cancelado ? "Documento Cancelado" : "Documento para Conferência";
    impressao_MostraConferencia(*this, r, *Q_DanfeConferencia, imprimir);
}

void TF_eDoc_Nativo::relatorioConferenciaNFSe(bool cancelado, bool imprimir) {
    report::BandedReport& r = *RelatorioNFSe;
    static_cast<report::Label*>(r.FindComponent("ppLabelTitulo2"))->Caption = cancelado ? " " : "para";
    static_cast<report::Label*>(r.FindComponent("ppLabelTitulo3"))->Caption = cancelado ? "Cancelado" : "Conferência";
    r.Title = cancelado ? "Documento Cancelado" : "Documento para Conferência";
    impressao_MostraConferencia(*this, r, *Q_DanfeConferenciaNFSe, imprimir);
}

// ---- the printer choice

void TF_eDoc_Nativo::posicionarImpressora() { selecionarImpressoraSalva(); }

void TF_eDoc_Nativo::gravarImpressoraEdoc() {
    FNomeImpressora = cmbImpressoras->Text();
    const std::string temporaria = GetNomeDiretorioTemp();
    if (temporaria.empty()) return;
    rtl::TIniFile edoc(temporaria + "eDOC.ini");
    edoc.WriteString("NFe", "Printer", FNomeImpressora);
}

// ---- the documents of the components

void TF_eDoc_Nativo::exportarDanfeNativo(const std::string& xml, const std::string& pdf) {
    try {
        if (FIs_NFCe && spdNFCe)
            spdNFCe->ExportarDanfce("1", xml, pdf, 1,
                                    rtl::IncludeTrailingPathDelimiter(spdNFCe->DiretorioTemplates()) + "Danfce/retrato.rtm");
        else
            spdNFe->ExportarDanfe("1", xml, Caminho_RTM, 1, pdf, false);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string(" Falha ao obter a DANFE da NFe!\r\n") + e.what());
    }
}

std::string TF_eDoc_Nativo::xmlNFeParaImpressao(db::Dataset& nota) {
    std::string xml = Texto(nota.FieldByName("ARQUIVO_NFE"));
    if (!rtl::Trim(xml).empty()) return xml;
    const std::string chave = TextoAparado(nota.FieldByName("CHAVE_ACESSO"));
    const std::string pasta = spdNFe->DiretorioXmlDestinatario();
    if (chave.empty() || pasta.empty()) return xml;
    const std::string arquivo = rtl::SafeJoin(pasta, NomeArquivoImpressao(chave + "-nfe.xml"));
    if (!rtl::FileExists(arquivo)) return xml;
    xml = rtl::ReadFileBytes(arquivo);
    gravarXmlNFe(static_cast<int>(Numero(nota.FieldByName("ID_NOTA_FISCAL"))), xml);
    return xml;
}

// ---- the commands

void TF_eDoc_Nativo::btnImprimeClick(ui::Component*) { imprimeFacade(); }
void TF_eDoc_Nativo::btnPreviewClick(ui::Component*) { previewFacade(); }

void TF_eDoc_Nativo::imprimeFacade() {
    if (documentoImportado()) {
        vTipo = "Imprimir";
        try {
            gerenciarDocumentoImportado();
        } catch (const rtl::EAbort&) {
        } catch (const std::exception& e) {
            exibirLog(e.what(), ui::clRed);
        }
        return;
    }
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    if (Q_Parametros->Active() && Caminho_RTM.empty())
        Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdNFe->DiretorioTemplates()) + "Danfe/retrato.rtm";
    std::vector<std::string> naoImpressos;
    bool impresso = false;
    if (abaMDFeAtiva()) {
        db::Query* selecao = selecionarMDFe();
        if (selecao->IsEmpty()) impressao_NadaSelecionado();
        for (selecao->First(); !selecao->Eof(); selecao->Next()) {
            const std::string situacao = Texto(selecao->FieldByName("SITUACAO_MDFE"));
            if (situacao == "E" || situacao == "A" || situacao == "C" ||
                Numero(selecao->FieldByName("FORMA_EMISSAO")) != 1) {
                spdMDFe->ImprimirMDFe(Texto(selecao->FieldByName("ARQUIVO_MDFE")), FNomeImpressora);
                impresso = true;
            } else {
                naoImpressos.push_back(Texto(selecao->FieldByName("NUMERO_MDFE")));
            }
        }
        MensagemResultadoImpressao(naoImpressos, impresso);
        return;
    }
    if (abaCTeAtiva()) {
        db::Query* selecao = selecionarCTe();
        if (selecao->IsEmpty()) impressao_NadaSelecionado();
        for (selecao->First(); !selecao->Eof(); selecao->Next()) {
            const std::string situacao = Texto(selecao->FieldByName("SITUACAO"));
            if (situacao == "A" || situacao == "C" || Numero(selecao->FieldByName("FORMA_EMISSAO")) != 1) {
                spdCTe->ImprimirDACTE(Texto(selecao->FieldByName("ARQUIVO_CTE")), FNomeImpressora);
                impresso = true;
            } else {
                naoImpressos.push_back(Texto(selecao->FieldByName("NUMERO_DOCUMENTO")));
            }
        }
        MensagemResultadoImpressao(naoImpressos, impresso);
        return;
    }
    if (TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe) {
        imprimirNFSe();
        return;
    }
    db::Query* selecao = nullptr;
    try {
        LimpaClausulaIn(5);
        selecao = selecionarNFe();
        if (selecao->IsEmpty()) impressao_NadaSelecionado();
        selecao->First();
        const bool pdf = Numero(selecao->FieldByName("IMPRIME_DOCUMENTO_PDF")) != 0;
        std::vector<std::string> arquivos;
        for (; !selecao->Eof(); selecao->Next()) {
            const rtl::Variant id(Numero(selecao->FieldByName("ID_NOTA_FISCAL")));
            const std::string numero = Texto(selecao->FieldByName("NUMERO_DOCUMENTO"));
            const bool pendente = DocumentoPendenteImpressao(*selecao);
            if (pdf) {
                if (pendente) {
                    InsereClausulaIn(5, id);
                    continue;
                }
                const std::string chave = TextoAparado(selecao->FieldByName("CHAVE_ACESSO"));
                const std::string arquivo =
                    rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoImpressao(chave + ".pdf"));
                exportarDanfeNativo(Texto(selecao->FieldByName("ARQUIVO_NFE")), arquivo);
                arquivos.push_back(arquivo);
            } else if (pendente) {
                if (Texto(selecao->FieldByName("SITUACAO")) == "C" &&
                    Numero(selecao->FieldByName("NFE_TARJA_CANCELADA")) == 1) {
                    InsereClausulaIn(5, id);
                    impresso = true;
                } else {
                    naoImpressos.push_back(numero);
                }
            } else {
                const std::string xml = Texto(selecao->FieldByName("ARQUIVO_NFE"));
                if (FIs_NFCe && spdNFCe)
                    spdNFCe->ImprimirDanfce("1", xml, FNomeImpressora);
                else
                    spdNFe->ImprimirDanfe("1", xml, FNomeImpressora);
                impresso = true;
            }
        }
        if (!arquivos.empty()) {
            EntregaPdfsMesclados(arquivos, "Danfe", true);
            impresso = true;
        }
    } catch (const rtl::EAbort&) {
        return;
    } catch (const std::exception& e) {
        // No outcome message after a failure: it would claim a print that
        // did not happen. The reason stays in the log.
        exibirLog(e.what(), ui::clRed);
        return;
    }
    MensagemResultadoImpressao(naoImpressos, impresso);
    selecao->Last();
    if (Texto(selecao->FieldByName("SITUACAO")) == "C" && Numero(selecao->FieldByName("NFE_TARJA_CANCELADA")) == 1) {
        Q_DanfeConferencia->Close();
        Q_DanfeConferencia->Open();
        if (!Q_DanfeConferencia->IsEmpty()) relatorioConferenciaNFe(true, true);
    }
}

void TF_eDoc_Nativo::previewFacade() {
    try {
        if (documentoImportado()) {
            vTipo = "Visualizar";
            gerenciarDocumentoImportado();
        } else if (abaCTeAtiva()) {
            previewCTe();
        } else if (abaMDFeAtiva()) {
            previewMDFe();
        } else if (TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe) {
            previewNFSe();
        } else {
            previewNFe();
        }
    } catch (const rtl::EAbort&) {
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc_Nativo::previewNFe() {
    LimpaClausulaIn(5);
    db::Query* selecao = nullptr;
    {
        habilitarBotoes(false, false);
        rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
        selecao = selecionarNFe();
        if (selecao->IsEmpty()) impressao_NadaSelecionado();
        if (Caminho_RTM.empty())
            Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdNFe->DiretorioTemplates()) + "Danfe/retrato.rtm";
        exibirLog("Buscando documentos eletrônicos...", ui::clBlack);
        try {
            std::vector<std::string> arquivos;
            for (selecao->First(); !selecao->Eof(); selecao->Next()) {
                if (DocumentoPendenteImpressao(*selecao)) {
                    InsereClausulaIn(5, rtl::Variant(Numero(selecao->FieldByName("ID_NOTA_FISCAL"))));
                } else {
                    exibirLog("Realizando download da NF-e " + Texto(selecao->FieldByName("NUMERO_DOCUMENTO")) + " ...",
                              ui::clBlack);
                    const std::string chave = TextoAparado(selecao->FieldByName("CHAVE_ACESSO"));
                    const std::string arquivo =
                        rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoImpressao(chave + ".pdf"));
                    exportarDanfeNativo(xmlNFeParaImpressao(*selecao), arquivo);
                    arquivos.push_back(arquivo);
                }
                ui::Application->ProcessMessages();
            }
            if (!arquivos.empty()) {
                exibirLog("Donwload realizado com sucesso, abrindo arquivo ...", ui::clBlack);
                EntregaPdfsMesclados(arquivos, "Danfe", false);
            }
        } catch (const rtl::EAbort&) {
        } catch (const std::exception& e) {
            // What was rendered is not opened; the reason stays in the log.
            exibirLog(e.what(), ui::clRed);
        }
    }
    Q_DanfeConferencia->Close();
    Q_DanfeConferencia->Open();
    if (Q_DanfeConferencia->IsEmpty()) return;
    selecao->Last();
    const bool cancelado = Texto(selecao->FieldByName("SITUACAO")) == "C";
    if (cancelado && Numero(selecao->FieldByName("NFE_TARJA_CANCELADA")) == 0) {
        ui::MessageDlg("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    relatorioConferenciaNFe(cancelado, false);
}

void TF_eDoc_Nativo::previewMDFe() {
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    db::Query* selecao = selecionarMDFe();
    if (selecao->IsEmpty()) impressao_NadaSelecionado();
    std::vector<std::string> naoImpressos, arquivos;
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        const std::string situacao = Texto(selecao->FieldByName("SITUACAO_MDFE"));
        if (situacao != "E" && situacao != "A" && situacao != "C" && Numero(selecao->FieldByName("FORMA_EMISSAO")) == 1) {
            naoImpressos.push_back(Texto(selecao->FieldByName("NUMERO_MDFE")));
            continue;
        }
        const std::string chave = TextoAparado(selecao->FieldByName("CHAVE_ACESSO"));
        const std::string arquivo = rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoImpressao(chave + ".pdf"));
        std::string xml = Texto(selecao->FieldByName("ARQUIVO_MDFE"));
        if (rtl::Trim(xml).empty() && !spdMDFe->DiretorioXmlDestinatario().empty()) {
            const std::string recebido =
                rtl::SafeJoin(spdMDFe->DiretorioXmlDestinatario(), NomeArquivoImpressao(chave + "-mdfe.xml"));
            if (rtl::FileExists(recebido)) {
                xml = rtl::ReadFileBytes(recebido);
                rtl::TStringList linhas;
                linhas.SetText(xml);
                gravarXmlMDFe(static_cast<int>(Numero(selecao->FieldByName("ID_MDFE"))), linhas);
            }
        }
        spdMDFe->ExportarMDFe(xml, "", arquivo, 1);
        arquivos.push_back(arquivo);
    }
    // The manifests made are shown also when others were passed over, so
    // that "OS outros Documentos Selecionados foram impressos!" is true.
    if (!arquivos.empty()) EntregaPdfsMesclados(arquivos, "MDFe", false);
    if (arquivos.empty() || !naoImpressos.empty()) MensagemResultadoImpressao(naoImpressos, !arquivos.empty());
}

// The DACTE of each authorised, cancelled or FS-DA CT-e, merged into one
// "Dactes" file; a CT-e without a DACTE yet is named in the closing message
// (the conference reports of such CT-e are not drawn by this screen).
void TF_eDoc_Nativo::previewCTe() {
    LimpaClausulaIn(5);
    LimpaClausulaIn(25);
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    db::Query* selecao = selecionarCTe();
    if (selecao->IsEmpty()) impressao_NadaSelecionado();
    std::vector<std::string> naoImpressos, arquivos;
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        const std::string situacao = Texto(selecao->FieldByName("SITUACAO"));
        if (situacao != "A" && situacao != "C" && Numero(selecao->FieldByName("FORMA_EMISSAO")) != 5) {
            const bool manual = Numero(selecao->FieldByName("DOCUMENTO_MANUAL")) != 0;
            InsereClausulaIn(manual ? 25 : 5, rtl::Variant(Numero(selecao->FieldByName("ID_CTE"))));
            naoImpressos.push_back(Texto(selecao->FieldByName("NUMERO_DOCUMENTO")));
            continue;
        }
        const std::string chave = TextoAparado(selecao->FieldByName("CHAVE_ACESSO"));
        const std::string arquivo = rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoImpressao(chave + ".pdf"));
        spdCTe->ExportarDACTEParaPDF(Texto(selecao->FieldByName("ARQUIVO_CTE")), "", arquivo, 1);
        arquivos.push_back(arquivo);
    }
    if (!arquivos.empty()) EntregaPdfsMesclados(arquivos, "Dactes", false);
    if (arquivos.empty() || !naoImpressos.empty()) MensagemResultadoImpressao(naoImpressos, !arquivos.empty());
}

void TF_eDoc_Nativo::gerenciarDocumentoImportado() {
    RichProgresso->Clear();
    db::Query& doc = *Q_NotasDestinadas;
    const std::string chave = TextoAparado(doc.FieldByName("CHAVE_ACESSO_NFE"));
    const std::string numero = Texto(doc.FieldByName("NOTA_ENTRADA"));
    impressao_Reabre(Q_XMLMDeExportados, "CHAVE", rtl::Variant(chave));
    if (vTipo == "Exportar") {
        if (Q_XMLMDeExportados->IsEmpty()) {
            exibirLog("Documento eletrônico ainda não disponibilizado pela Sefaz...", ui::clRed);
            return;
        }
        std::string nome = TextoAparado(Q_XMLMDeExportados->FieldByName("ARQUIVO_ZIP_NOME"));
        if (nome.empty()) nome = chave;
        ui::SaveDialog SalvarXMLDFe(this);
        SalvarXMLDFe.Name = "SalvarXMLDFe";
        SalvarXMLDFe.Filter = "Xml Files (.xml)|.xml";
        SalvarXMLDFe.FileName = NomeArquivoImpressao(nome) + ".xml";
        if (SalvarXMLDFe.Execute()) {
            const std::string destino =
                rtl::SafeJoin(rtl::ExtractFileDir(SalvarXMLDFe.FileName()), NomeArquivoImpressao(nome) + ".xml");
            rtl::WriteFileBytes(destino, Texto(Q_XMLMDeExportados->FieldByName("ARQUIVO_XML")));
            RegistraArquivoGerado(destino);
            exibirLog("Documento eletrônico salvo na pasta selecionada...", ui::clGreen);
        }
        return;
    }
    if (vTipo != "Imprimir" && vTipo != "Visualizar") return;
    const std::string especie = rtl::UpperCase(TextoAparado(doc.FieldByName("ESPECIE")));
    const bool cte = especie == "CTE";
    if (!cte && especie != "NFE") return;
    if (Q_XMLMDeExportados->IsEmpty()) impressao_NadaSelecionado();
    exibirLog(cte ? "Buscando documento eletrônico..." : "Buscando documentos eletrônicos...", ui::clBlack);
    std::vector<std::string> arquivos;
    const std::string arquivo = rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoImpressao(chave + ".pdf"));
    std::string xml = Texto(Q_XMLMDeExportados->FieldByName("ARQUIVO_XML"));
    const auto xmlRecebido = [&](auto gravar) {
        const std::string pasta = spdNFe->DiretorioXmlDestinatario();
        if (!rtl::Trim(xml).empty() || pasta.empty()) return;
        const std::string recebido = rtl::SafeJoin(pasta, NomeArquivoImpressao(chave + "-nfe.xml"));
        if (!rtl::FileExists(recebido)) return;
        xml = rtl::ReadFileBytes(recebido);
        gravar(static_cast<int>(Numero(doc.FieldByName("ID_NOTA_FISCAL"))), xml);
    };
    if (!cte) {
        if (Texto(doc.FieldByName("SITUACAO")) == "Fechada" && !TabSheetNFSe->TabVisible()) {
            exibirLog("Realizando download da NF-e " + numero + " ...", ui::clBlack);
            xmlRecebido([this](int id, const std::string& x) { gravarXmlNFe(id, x); });
            if (Caminho_RTM.empty())
                Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdNFe->DiretorioTemplates()) + "Danfe/retrato.rtm";
            // The supplier's document carries the supplier's mark, not ours.
            spdNFe->DanfeSettings.LogotipoEmitente.clear();
            spdNFe->ExportarDanfe("1", xml, Caminho_RTM, 1, arquivo, false);
            arquivos.push_back(arquivo);
        }
        if (!arquivos.empty()) {
            exibirLog("Donwload realizado com sucesso, abrindo arquivo ...", ui::clBlack);
            EntregaPdfsMesclados(arquivos, "Danfe", false);
        }
        return;
    }
    if (Texto(doc.FieldByName("SITUACAO")) == "Fechada" && !TabSheetNFSe->TabVisible()) {
        exibirLog("Realizando download da CT-e " + numero + " ...", ui::clBlack);
        // Placeholder: the received CT-e's XML setter comes with the CT-e work;
        // the file found is rendered without being stored.
        xmlRecebido([](int, const std::string&) {});
        if (Caminho_RTM.empty())
            Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdCTe->DiretorioTemplates()) + "Dacte/retrato.rtm";
        spdCTe->DacteSettings.LogotipoEmitente.clear();
        spdCTe->ExportarDACTEParaPDF(xml, "", arquivo, 1);
        arquivos.push_back(arquivo);
    }
    if (!arquivos.empty()) {
        exibirLog("Donwload realizado com sucesso, abrindo arquivo ...", ui::clGreen);
        EntregaPdfsMesclados(arquivos, "Dactes", false);
    }
}

}  // namespace korva
