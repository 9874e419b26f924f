// The datasets and grid columns of the register's other two tabs: the
// receipt queue ("Importação XML", the documents addressed to the company
// that have no incoming invoice yet) and the Multi-CTe batch ("Multi CTe",
// the CT-e of the sales side's integration not finished yet). The search bar
// reopens both from the texts kept here at creation; the queue's and the
// batch's own commands work on these datasets.
#include <iterator>
#include <string>

#include "frame/U_KORVA.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/mask.h"

namespace korva {

namespace {

// The last manifestation event of a key: the history row with the highest id.
#define KORVA_ULTIMO_EVENTO(CHAVE)                                                        \
    "  LEFT JOIN KORVA_NFE.HISTORICO_MANIFESTO HM ON HM.ID_HISTORICO_MANIFESTO =",         \
        "            (SELECT MAX(H.ID_HISTORICO_MANIFESTO) FROM KORVA_NFE.HISTORICO_MANIFESTO H", \
        "              WHERE H.CHAVE_ACESSO = " CHAVE ")"

const char* const kSQLImportaXML[] = {
    "SELECT DISTINCT /*PRG#1753*/ 0 \"CHECK\",",
    "       MDE.ID_MDECONSULTARETORNO, MDE.CHAVE, MDE.SERIE, MDE.NNF, MDE.HANDLE, MDE.NSU, MDE.CODIGO_EMPRESA,",
    "       MDE.ORIGEM_XML, MDE.ARQUIVO_XML_INVALIDO, MDE.CIENCIAOPERACAO_CONFIRMADA,",
    "       MDE.SITUACAO_NFE SITUACAO,",
    "       MDE.CNPJ_EMITENTE CNPJ,",
    "       NVL(MDE.NOME_EMITENTE, NVL(F.RAZAO_SOCIAL, '<NÃO IDENTIFICADO>')) NOMEEMITENTE,",
    "       MDE.VALOR_TOTAL VALORTOTAL, MDE.DHEMI DTEMISSAO, MDE.TIPO_CONSULTA ESPECIE,",
    "       DECODE(MDE.XML_DOWNLOAD, 'S', 'Sim', 'Não') XML,",
    "       'Não' CADASTRADO,",
    "       HM.EVENTO,",
    "       DECODE(HM.EVENTO, '1', 'Confirmação da Operação', 'CO', 'Confirmação da Operação',",
    "                         '2', 'Ciência da Operação', 'CC', 'Ciência da Operação',",
    "                         '3', 'Desconhecimento', 'DO', 'Desconhecimento',",
    "                         '4', 'Operação não Realizada', 'OR', 'Operação não Realizada',",
    "                         'X', 'Desacordo', 'CX', 'Cancelamento Desacordo') MDEDESCRICAO,",
    "       CASE WHEN HM.ID_HISTORICO_MANIFESTO IS NULL THEN 'Não'",
    "            WHEN HM.EVENTO = '1' THEN 'Sim/Confirmado' ELSE 'Sim' END MDE,",
    "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_MULTICTE IM WHERE IM.CTE_CHAVE_ACESSO = MDE.CHAVE)",
    "            THEN 'Sim' ELSE 'Não' END MULTICTE,",
    "       NVL(MDE.IGNORAR_IMPORTACAO, 0) IGNORAR_IMPORTACAO,",
    "       LPAD(MDE.NSU, 15, '0') NSU_COMPLETO",
    "  FROM KORVA_FIS.MDE_CONSULTARETORNO MDE",
    " INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = MDE.CODIGO_EMPRESA",
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CGC = REPLACE(MDE.CNPJ_EMITENTE, CHR(13), '')",
    "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CGC = REPLACE(MDE.CNPJ_EMITENTE, CHR(13), '')",
    KORVA_ULTIMO_EVENTO("MDE.CHAVE"),
    " WHERE E.CGC = :CNPJ",
    "   AND (TRUNC(MDE.DHEMI) BETWEEN :DATA_INICIAL AND :DATA_FINAL OR :ELIMINAR_FILTRO_DATA = 1)",
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA NE WHERE NE.CHAVE_ACESSO_NFE = MDE.CHAVE)",
    "   AND NVL(MDE.IGNORAR_IMPORTACAO, 0) = :IGNORAR_IMPORTACAO",
    "/*FILTRO*/",
    " ORDER BY MDE.ID_MDECONSULTARETORNO DESC",
};

// One part of the batch list per source table (alias I in both, so the
// search's conditions fit either); N is the incoming invoice of the key.
#define KORVA_PARTE_MULTICTE(JUNCAO_FILA)                                                                  \
    "       MDE.ID_MDECONSULTARETORNO, MDE.CHAVE, MDE.SITUACAO_NFE SITUACAO, MDE.SERIE, MDE.NNF,",            \
        "       MDE.CNPJ_EMITENTE CNPJ, MDE.NOME_EMITENTE NOMEEMITENTE, MDE.VALOR_TOTAL VALORTOTAL,",         \
        "       MDE.DHEMI DTEMISSAO, MDE.HANDLE, MDE.TIPO_CONSULTA ESPECIE,",                                  \
        "       DECODE(MDE.XML_DOWNLOAD, 'S', 'Sim', 'Não') XML, MDE.ARQUIVO_XML_INVALIDO,",                  \
        "       MDE.CIENCIAOPERACAO_CONFIRMADA,",                                                              \
        "       NVL(F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) CODIGO_CLIENTE_FORNECEDOR,",                        \
        "       N.SEQUENCIAL_NOTA_ENTRADA, N.SITUACAO SITUACAO_NOTA_ENTRADA,",                                 \
        "       N.NUMERO_DOCUMENTO DOCUMENTO_NOTA_ENTRADA, N.DATA_EMISSAO EMISSAO_NOTA_ENTRADA,",              \
        "       N.SERIE SERIE_NOTA_ENTRADA",                                                                   \
        JUNCAO_FILA " KORVA_FIS.MDE_CONSULTARETORNO MDE ON MDE.CHAVE = I.CTE_CHAVE_ACESSO",                    \
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CGC = MDE.CNPJ_EMITENTE",                                    \
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CGC = MDE.CNPJ_EMITENTE",                                       \
        "  LEFT JOIN (SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NE.SITUACAO, NE.NOTA_ENTRADA NUMERO_DOCUMENTO,",     \
        "                    NE.DATA_EMISSAO, NE.SERIE, NE.CODIGO_CLIENTE, NE.CODIGO_FORNECEDOR, NE.CHAVE_ACESSO_NFE", \
        "               FROM KORVA_MAT.NOTA_ENTRADA NE) N ON N.CHAVE_ACESSO_NFE = I.CTE_CHAVE_ACESSO",         \
        " WHERE NVL(I.CTE_FINALIZADO, 0) = 0",                                                                 \
        "   AND (TRUNC(I.CTE_DATA_EMISSAO) BETWEEN :DATA_INICIAL AND :DATA_FINAL OR :ELIMINAR_FILTRO_DATA = 1)", \
        "/*FILTRO*/"

#define KORVA_SITUACAO_CTE                                                                                   \
    "       DECODE(I.CTE_SITUACAO, 'A', 'Autorizada', 'C', 'Cancelada', 'G', 'Denegada', 'D', 'Digitação',",  \
        "                              'P', 'Processamento', 'R', 'Rejeitada', 'T', 'Transmitida', 'V', 'Validada',", \
        "                              'I', 'Incompleta') DESCRICAO_CTE_SITUACAO,"

const char* const kSQLMultiCTE[] = {
    "SELECT /*PRG#1753*/ 'MultiCTe' TIPO, I.ID_ITEM_MULTICTE, I.SEQUENCIAL_ROMANEIO, I.SEQUENCIAL_PEDIDO,",
    "       I.INTEGRADO, I.PROTOCOLO_INTEGRACAO, I.PROTOCOLO_INTEGRACAO_CARGA, I.TOKEN_NF,",
    "       I.CTE_NUMERO, I.CTE_SERIE, I.CTE_CHAVE_ACESSO, I.CTE_DATA_EMISSAO, I.CTE_SITUACAO,",
    KORVA_SITUACAO_CTE,
    "       I.CTE_XML, I.CTE_PDF, I.CTE_LOG_ERROS, I.CTE_FINALIZADO,",
    KORVA_PARTE_MULTICTE("  FROM KORVA_VEN.ITEM_MULTICTE I\n  LEFT JOIN"),
    "UNION ALL",
    "SELECT 'MultiCTe Complementar' TIPO, I.ID_MULTICTE_COMPLEMENTAR, NULL, NULL,",
    "       I.INTEGRADO, I.PROTOCOLO_INTEGRACAO, NULL, NULL,",
    "       I.CTE_NUMERO, I.CTE_SERIE, I.CTE_CHAVE_ACESSO, I.CTE_DATA_EMISSAO, I.CTE_SITUACAO,",
    KORVA_SITUACAO_CTE,
    "       I.CTE_XML, NULL, I.CTE_LOG_ERROS, I.CTE_FINALIZADO,",
    // A complementary CT-e is listed only with its queue row.
    KORVA_PARTE_MULTICTE("  FROM KORVA_VEN.MULTICTE_COMPLEMENTAR I\n INNER JOIN"),
    " ORDER BY 2 DESC",
};

#undef KORVA_ULTIMO_EVENTO
#undef KORVA_PARTE_MULTICTE
#undef KORVA_SITUACAO_CTE

template <size_t N>
void DefineTexto(db::Query* q, const char* const (&linhas)[N]) {
    q->SQL.BeginUpdate();
    for (const char* linha : linhas) q->SQL.Add(linha);
    q->SQL.EndUpdate();
}

struct ColunaGrade {
    const char* nome;
    const char* campo;
    const char* titulo;
    int banda;
    int largura;
    bool visivel;
};

void CriaColunas(ui::GridBandedTableView* view, const std::string& prefixo, const ColunaGrade* colunas, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const ColunaGrade& c = colunas[i];
        ui::GridBandedColumn* coluna = view->CreateBandedColumn(prefixo + c.nome, c.campo, c.titulo, c.banda);
        coluna->Width = c.largura;
        coluna->Visible = c.visivel;
        coluna->Editing = false;
    }
}

}  // namespace

void TF_Nota_Entrada_Novo::CriaConsultasFila() {
    DefineTexto(Q_ImportaXML, kSQLImportaXML);
    // The marks live only in the client: the queue's updates are never applied.
    Q_ImportaXML->CachedUpdates = true;
    // A month of a company's documents: the grid shows the first as soon as
    // the query finds it.
    Q_ImportaXML->LazyFirstPacket = true;
    Q_ImportaXML->BeforeOpen = [this](db::Dataset& d) { Q_ImportaXMLBeforeOpen(d); };
    // The amount as the invoice tab shows it; the issuer's document with its
    // punctuation, CNPJ or CPF by its length.
    Q_ImportaXML->AfterOpen = [](db::Dataset& d) {
        if (db::Field* f = d.FindField("VALORTOTAL")) f->DisplayFormat = "###,###,##0.00";
        if (db::Field* f = d.FindField("CNPJ"))
            f->OnGetText = [](db::Field& campo, std::string& texto, bool) {
                const std::string numero = campo.AsString();
                if (numero.empty() || numero.find_first_not_of("0123456789") != std::string::npos) return;
                if (numero.size() == 14) texto = rtl::FormatMaskText("99.999.999/9999-99;0;_", numero);
                else if (numero.size() == 11) texto = rtl::FormatMaskText("999.999.999-99;0;_", numero);
            };
    };
    DefineTexto(Q_MultiCTE, kSQLMultiCTE);
    Q_MultiCTE->CachedUpdates = true;
    for (db::Query* q : {Q_ImportaXML, Q_MultiCTE}) {
        q->ParamByName("DATA_INICIAL").DataType = db::FieldType::Date;
        q->ParamByName("DATA_FINAL").DataType = db::FieldType::Date;
        q->ParamByName("ELIMINAR_FILTRO_DATA").DataType = db::FieldType::Integer;
    }
    Q_ImportaXML->ParamByName("CNPJ").DataType = db::FieldType::String;
    Q_ImportaXML->ParamByName("IGNORAR_IMPORTACAO").DataType = db::FieldType::Integer;
}

void TF_Nota_Entrada_Novo::CriaColunasFila() {
    view_ImportacaoXml->AddBand("");
    view_ImportacaoXml->AddBand("Emitente");
    view_ImportacaoXml->AddBand("");
    view_ImportacaoXml->Inserting = false;
    view_ImportacaoXml->Deleting = false;
    const ColunaGrade fila[] = {
        {"Check", "CHECK", "", 0, 24, true},
        {"Chave", "CHAVE", "Chave", 0, 290, true},
        {"Emissao", "DTEMISSAO", "Emissão", 0, 80, true},
        {"Especie", "ESPECIE", "Esp.", 0, 40, true},
        {"Serie", "SERIE", "Série", 0, 40, true},
        {"Documento", "NNF", "Documento", 0, 72, true},
        {"Situacao", "SITUACAO", "Situação", 0, 90, true},
        {"ValorTotal", "VALORTOTAL", "Valor Total", 0, 90, true},
        {"CNPJ", "CNPJ", "CNPJ / CPF", 1, 120, true},
        {"NomeEmitente", "NOMEEMITENTE", "Nome Emitente", 1, 220, true},
        {"MdeDescricao", "MDEDESCRICAO", "MDe", 1, 150, true},
        {"XML", "XML", "XML", 2, 40, true},
        {"MultiCte", "MULTICTE", "Multi Cte", 2, 60, true},
        {"MDe", "MDE", "MDe", 2, 60, false},
        {"Cadastrado", "CADASTRADO", "Cadastrado", 2, 60, false},
        {"Evento", "EVENTO", "Evento", 2, 40, false},
        {"arquivo_xml_invalido", "ARQUIVO_XML_INVALIDO", "arquivo_xml_invalido", 2, 40, false},
        {"cienciaoperacao_confirmada", "CIENCIAOPERACAO_CONFIRMADA", "cienciaoperacao_confirmada", 2, 40, false},
        {"id_mdeconsultaretorno", "ID_MDECONSULTARETORNO", "id_mdeconsultaretorno", 2, 40, false},
        {"origem_xml", "ORIGEM_XML", "origem_xml", 2, 40, false},
    };
    CriaColunas(view_ImportacaoXml, "view_ImportacaoXml", fila, std::size(fila));
    // Only the mark is edited, as a check box posted at once.
    if (ui::GridColumn* marca = view_ImportacaoXml->ColumnByFieldName("CHECK")) {
        marca->Caption = " ";
        marca->Editing = true;
        marca->Properties.Kind = ui::EditKind::CheckBox;
        marca->Properties.ValueChecked = "1";
        marca->Properties.ValueUnchecked = "0";
    }

    view_MultiCTE->AddBand("Multi CTe");
    view_MultiCTE->AddBand("Nota Entrada");
    view_MultiCTE->Editing = false;
    view_MultiCTE->Inserting = false;
    view_MultiCTE->Deleting = false;
    const ColunaGrade lote[] = {
        {"CTE_NUMERO", "CTE_NUMERO", "Documento", 0, 72, true},
        {"CTE_SERIE", "CTE_SERIE", "Série", 0, 40, true},
        {"CTE_CHAVE_ACESSO", "CTE_CHAVE_ACESSO", "Chave de Acesso", 0, 320, true},
        {"CTE_DATA_EMISSAO", "CTE_DATA_EMISSAO", "Data Emissão", 0, 90, true},
        {"DESCRICAO_CTE_SITUACAO", "DESCRICAO_CTE_SITUACAO", "Situação", 0, 90, true},
        {"TIPO", "TIPO", "Tipo", 0, 130, true},
        {"CTE_LOG_ERROS", "CTE_LOG_ERROS", "Erro", 0, 220, true},
        {"DOCUMENTO_NOTA_ENTRADA", "DOCUMENTO_NOTA_ENTRADA", "Documento", 1, 72, true},
        {"SERIE_NOTA_ENTRADA", "SERIE_NOTA_ENTRADA", "Série", 1, 40, true},
        {"EMISSAO_NOTA_ENTRADA", "EMISSAO_NOTA_ENTRADA", "Data Emissão", 1, 90, true},
    };
    CriaColunas(view_MultiCTE, "view_MultiCTE", lote, std::size(lote));
    // The error text is read in a memo cell whose button always shows.
    if (ui::GridColumn* erro = view_MultiCTE->ColumnByFieldName("CTE_LOG_ERROS")) {
        erro->Properties.Kind = ui::EditKind::Memo;
        erro->Properties.ReadOnly = true;
    }
    LigaGradeFila();
}

void TF_Nota_Entrada_Novo::Q_ImportaXMLBeforeOpen(db::Dataset&) {
    // Either the ignored documents or the others, never both.
    db::Param& p = Q_ImportaXML->ParamByName("IGNORAR_IMPORTACAO");
    p.ParamType = db::ParamDir::Input;
    p.SetAsInteger(cbExibiDocumentosImportacaoXmllgnorada->Checked() ? 1 : 0);
}

// cxEditRepository1ButtonItem1PropertiesButtonClick opens the manifest
// history with the manifestation commands (U_Nota_Entrada_Novo_manifesto.cpp).

// MarcarTodosImportacao walks the marks with the other queue commands
// (U_Nota_Entrada_Novo_fila_comandos.cpp).

}  // namespace korva
