// The XML export dialog (U_Nota_Entrada_ExportarXml.h).
#include "xmlimport/U_Nota_Entrada_ExportarXml.h"

#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "xmlimport/U_Grade.h"

namespace korva {

TF_Nota_Entrada_ExportarXml* F_Nota_Entrada_ExportarXml = nullptr;

namespace {

const char* const kSQLNotas[] = {
    "SELECT /*PRG #1753*/ 0 \"CHECK\", N.*,",
    "       NVL(MD.CODIGO_MODELO_DOCUMENTO, MDC.CODIGO_MODELO_DOCUMENTO) CODIGO_MODELO_DOCUMENTO,",
    "       MD.DESCRICAO DESCRICAO_MODELO_DOCUMENTO,",
    "       SUBSTR(CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL AND NF.EMITENTE = 0",
    "                   THEN KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF')",
    "                   ELSE KORVA_NFE.DESCRICAO_SITUACAO(N.SITUACAO, 'NE') END, 1, 255) DESC_SITUACAO,",
    "       CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL AND NF.EMITENTE = 0",
    "            THEN KORVA_NFE.DESCRICAO_FORMA_EMISSAO(NVL(NF.FORMA_EMISSAO, 1)) END DESC_FORMA_EMISSAO,",
    "       CASE WHEN F.CGC IS NOT NULL THEN N.CODIGO_FORNECEDOR ELSE N.CODIGO_CLIENTE END CODIGO_CLIENTE_FORNECEDOR,",
    "       CASE WHEN F.CGC IS NOT NULL THEN F.RAZAO_SOCIAL ELSE C.RAZAO_SOCIAL END NOME_CLIENTE_FORNECEDOR,",
    "       F.CGC CGC_FORNECEDOR,",
    "       CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL",
    "            THEN NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI') END CRIACAO,",
    "       DECODE(NVL(N.IMPORTADA, 0), 1, 'Sim', 'Não') IMPORTADA_D,",
    "       CASE WHEN HM.EVENTO IN ('CO', '1') THEN 'Sim/Confirmado' WHEN HM.EVENTO IS NOT NULL THEN 'Sim' END MDE,",
    "       ULTIMO_EVENTO,",
    "       TP.VALOR VALOR_TITULO,",
    "       X.ARQUIVO_XML DOWNLOAD, X.CHAVE",
    "  FROM KORVA_MAT.NOTA_ENTRADA N",
    " INNER JOIN KORVA_FIS.MDE_XMLNFE X ON X.CHAVE = N.CHAVE_ACESSO_NFE",
    " INNER JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
    "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD",
    "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD",
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL",
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
    "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
    "  LEFT JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR",
    "  LEFT JOIN KORVA_NFE.HISTORICO_MANIFESTO HM ON HM.ID_HISTORICO_MANIFESTO =",
    "            (SELECT MAX(H.ID_HISTORICO_MANIFESTO) FROM KORVA_NFE.HISTORICO_MANIFESTO H",
    "              WHERE H.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)",
    " WHERE (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)",
    "   AND N.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)",
    "   AND N.ORIGEM IN ('M', 'D', 'R', 'A')",
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.DEVOLUCAO_CLIENTE DC",
    "                    WHERE DC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)",
    "   AND N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL",
    "/* Clausula WHERE */",
    "/* Clausula ORDER BY */",
    " ORDER BY N.DATA_ENTRADA, N.NOTA_ENTRADA",
};

// The legend: the situation letter, the label and its text.
struct Legenda {
    char letra;
    ui::Label* TF_Nota_Entrada_ExportarXml::*rotulo;
    const char* nome;
    const char* texto;
};
const Legenda kLegenda[] = {
    {'A', &TF_Nota_Entrada_ExportarXml::lbLegendaAbertas, "lbLegendaAbertas", "Abertas"},
    {'D', &TF_Nota_Entrada_ExportarXml::lbLegendaDivergentes, "lbLegendaDivergentes", "Divergentes"},
    {'C', &TF_Nota_Entrada_ExportarXml::lbLegendaCanceladas, "lbLegendaCanceladas", "Canceladas"},
    {'F', &TF_Nota_Entrada_ExportarXml::lbLegendaFechadas, "lbLegendaFechadas", "Fechadas"},
    {'V', &TF_Nota_Entrada_ExportarXml::lbLegendaAdvertencias, "lbLegendaAdvertencias", "Advertências"},
    {'R', &TF_Nota_Entrada_ExportarXml::lbLegendaDenegadas, "lbLegendaDenegadas", "Denegadas"},
};

using grade_xml::Coluna;
const Coluna kColunas[] = {
    {"CHECK", " ", 24, true},
    {"CODIGO_EMPRESA", "Emp.", 36, true},
    {"CODIGO_MODELO_DOCUMENTO", "Mod.", 36, true},
    {"ESPECIE", "Esp.", 40, true},
    {"SERIE", "Série", 40, true},
    {"NOTA_ENTRADA", "Documento", 72, true},
    {"DESC_SITUACAO", "Situação", 90, true},
    {"DESC_FORMA_EMISSAO", "Modo", 70, true},
    {"SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria", 60, true},
    {"CODIGO_CLIENTE_FORNECEDOR", "Remetente", 60, true},
    {"NOME_CLIENTE_FORNECEDOR", "Razão Social", 200, true},
    {"DATA_EMISSAO", "Emissão", 80, true},
    {"DATA_ENTRADA", "Entrada", 80, true},
    {"VALOR_TOTAL", "Valor Total", 90, true},
    {"CHAVE_ACESSO_NFE", "Chave de Acesso", 290, true},
    {"CRIACAO", "Criação", 120, true},
    {"IMPORTADA_D", "Importada", 60, true},
    {"ULTIMO_EVENTO", "MDe", 140, true},
    {"SITUACAO", "Situação", 40, false},
    {"SEQUENCIAL_NOTA_ENTRADA", "Sequencial", 60, false},
    {"MDE", "MDe", 60, false},
};

[[maybe_unused]] const bool registrado = (RegistraExportacaoXml([](ui::Component* owner) -> IExportacaoXml* {
                                              F_Nota_Entrada_ExportarXml =
                                                  ui::Create<TF_Nota_Entrada_ExportarXml>(owner);
                                              return F_Nota_Entrada_ExportarXml;
                                          }),
                                          true);

}  // namespace

TF_Nota_Entrada_ExportarXml::TF_Nota_Entrada_ExportarXml(ui::Component* owner) : TF_DetailGrid5(owner) {
    Name = "F_Nota_Entrada_ExportarXml";
    Caption = "Exportar XML";
    SetBounds(0, 0, 1100, 560);
    BorderIcons = ui::biSystemMenu | ui::biMinimize | ui::biMaximize;
    B_Novo->Visible = false;
    B_Grava->Caption = "&Exportar";
    B_Grava->Hint = "Exportar XML para a Caminho configurado nos Parâmetros Fiscais";

    Q_Empresa = CriaConsulta(this, "Q_Empresa");
    Q_Empresa->SQL.SetText(
        "SELECT /*PRG #1753*/ E.CODIGO_EMPRESA, '(' || LPAD(TO_CHAR(E.CODIGO_EMPRESA), 2, '0') || ') ' || E.RAZAO_SOCIAL"
        " RAZAO_SOCIAL, PL.CAMINHO_BASE, E.CGC\n"
        "  FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_FIS.PARAMETRO_LIVROS PL ON PL.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
        " WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
        " UNION ALL SELECT 0, '<Todas>', NULL, NULL FROM DUAL\n"
        " ORDER BY 2");
    DS_Empresa = std::make_unique<db::DataSource>(Q_Empresa);
    Q_Nota_Entrada = CriaConsulta(this, "Q_Nota_Entrada");
    Q_Nota_Entrada->SQL.BeginUpdate();
    for (const char* linha : kSQLNotas)
        Q_Nota_Entrada->SQL.Add(rtl::StringReplace(linha, "ULTIMO_EVENTO,",
                                                   grade_xml::DescricaoEvento("HM.EVENTO") + " ULTIMO_EVENTO,", 0));
    Q_Nota_Entrada->SQL.EndUpdate();
    Q_Nota_Entrada->CachedUpdates = true;
    // The marks live in the client: the update object is never applied.
    Upd_Nota_Entrada.Name = "Upd_Nota_Entrada";
    Upd_Nota_Entrada.ModifySQL.Add("UPDATE /*PRG #1753*/ KORVA_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = NOTA_ENTRADA");
    Upd_Nota_Entrada.ModifySQL.Add(" WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA");
    Q_Nota_Entrada->UpdateObject = &Upd_Nota_Entrada;
    Q_Nota_Entrada->ParamByName("CODIGO_EMPRESA").DataType = db::FieldType::Float;
    Q_Nota_Entrada->ParamByName("DATA_INICIAL").DataType = db::FieldType::Date;
    Q_Nota_Entrada->ParamByName("DATA_FINAL").DataType = db::FieldType::Date;
    DS_Nota_Entrada = std::make_unique<db::DataSource>(Q_Nota_Entrada);

    pnlFiltro = new ui::Panel(this);
    pnlFiltro->Parent = this;
    pnlFiltro->Name = "pnlFiltro";
    pnlFiltro->Caption = "";
    pnlFiltro->Align = ui::Align::alTop;
    pnlFiltro->Height = 48;
    lbEmpresa = desenho::Rotulo(this, pnlFiltro, "lbEmpresa", "Empresa", 8, 4);
    Combo_Empresa = new ui::DBLookupComboBox(this);
    Combo_Empresa->Parent = pnlFiltro;
    Combo_Empresa->Name = "Combo_Empresa";
    Combo_Empresa->SetBounds(8, 20, 330, 21);
    Combo_Empresa->ListSource = DS_Empresa.get();
    Combo_Empresa->KeyField = "CODIGO_EMPRESA";
    Combo_Empresa->ListField = "RAZAO_SOCIAL";
    lbPeriodo = desenho::Rotulo(this, pnlFiltro, "lbPeriodo", "Período Entrada", 350, 4);
    DataInicialEd = new ui::DateEdit(this);
    DataInicialEd->Parent = pnlFiltro;
    DataInicialEd->Name = "DataInicialEd";
    DataInicialEd->SetBounds(350, 20, 90, 21);
    DataFinalEd = new ui::DateEdit(this);
    DataFinalEd->Parent = pnlFiltro;
    DataFinalEd->Name = "DataFinalEd";
    DataFinalEd->SetBounds(446, 20, 90, 21);
    lbCaminho = desenho::Rotulo(this, pnlFiltro, "lbCaminho", "", 550, 24);
    lbCaminho->Width = 500;

    pnlRodape = new ui::Panel(this);
    pnlRodape->Parent = this;
    pnlRodape->Name = "pnlRodape";
    pnlRodape->Caption = "";
    pnlRodape->Align = ui::Align::alBottom;
    pnlRodape->Height = 30;
    auto botao = [this](const char* nome, const char* texto, int x) {
        auto* b = new ui::Button(this);
        b->Parent = pnlRodape;
        b->Name = nome;
        b->Caption = texto;
        b->SetBounds(x, 3, 110, 24);
        return b;
    };
    b_SelecionarTodos = botao("b_SelecionarTodos", "Selecionar Todos", 4);
    b_DesmarcarTodos = botao("b_DesmarcarTodos", "Desmarcar Todos", 118);
    b_InverterSelecao = botao("b_InverterSelecao", "Inverter Seleção", 232);
    int x = 352;
    for (const Legenda& l : kLegenda) {
        ui::Label* r = desenho::Rotulo(this, pnlRodape, l.nome, l.texto, x, 8, 7 * rtl::Length(l.texto) + 8);
        r->Font.Style = ui::fsBold;
        this->*(l.rotulo) = r;
        x += r->Width() + 8;
    }

    view_NotasEntrada = grade_xml::Lista(this, this, grd_NotasEntrada, "grd_NotasEntrada", "view_NotasEntrada",
                                         DS_Nota_Entrada.get(), kColunas, true);
    ui::GridColumn* marca = view_NotasEntrada->ColumnByFieldName("CHECK");
    marca->Editing = true;
    marca->Properties.Kind = ui::EditKind::CheckBox;
    marca->Properties.ImmediatePost = true;

    view_NotasEntrada->OnCustomDrawCell = [this](ui::GridTableView* s, ui::Canvas& c, ui::CellViewInfo& i, bool& d) {
        view_NotasEntradaCustomDrawCell(s, c, i, d);
    };
    Combo_Empresa->OnCloseUp = [this](ui::Component* s) { Combo_EmpresaCloseUp(s); };
    DataInicialEd->OnChange = [this](ui::Component* s) { DataChange(s); };
    DataFinalEd->OnChange = [this](ui::Component* s) { DataChange(s); };
    b_SelecionarTodos->OnClick = [this](ui::Component*) { Marca([](int) { return 1; }); };
    b_DesmarcarTodos->OnClick = [this](ui::Component*) { Marca([](int) { return 0; }); };
    b_InverterSelecao->OnClick = [this](ui::Component*) { Marca([](int m) { return m == 1 ? 0 : 1; }); };
}

TF_Nota_Entrada_ExportarXml::~TF_Nota_Entrada_ExportarXml() {
    view_NotasEntrada->DataSource = nullptr;
    Combo_Empresa->ListSource = nullptr;
    if (F_Nota_Entrada_ExportarXml == this) F_Nota_Entrada_ExportarXml = nullptr;
}

ui::Label* TF_Nota_Entrada_ExportarXml::LegendaSituacao(char situacao) {
    for (const Legenda& l : kLegenda)
        if (l.letra == situacao) return this->*(l.rotulo);
    return nullptr;
}

void TF_Nota_Entrada_ExportarXml::FormShow(ui::Component* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    OrdenaBotoesBarra(ToolBar1);
}

void TF_Nota_Entrada_ExportarXml::AbreNotas() {
    const rtl::Variant chave = Combo_Empresa->KeyValue();
    Q_Nota_Entrada->Close();
    Q_Nota_Entrada->ParamByName("CODIGO_EMPRESA").SetAsFloat(chave.IsNullOrEmpty() ? 0 : chave.AsFloat());
    Q_Nota_Entrada->ParamByName("DATA_INICIAL").SetAsDate(rtl::DateOf(DataInicialEd->Date()));
    Q_Nota_Entrada->ParamByName("DATA_FINAL").SetAsDate(rtl::DateOf(DataFinalEd->Date()));
    Q_Nota_Entrada->Open();
    lbCaminho->Caption = Q_Empresa->Active() ? Q_Empresa->FieldByName("CAMINHO_BASE").AsString() : std::string();
}

void TF_Nota_Entrada_ExportarXml::AtualizaDados() {
    Q_Empresa->Close();
    Q_Empresa->Open();
    const double empresa = F_Nota_Entrada_Novo ? F_Nota_Entrada_Novo->CodigoEmpresaCombo() : 0;
    Q_Empresa->Locate("CODIGO_EMPRESA", rtl::Variant(empresa));
    Combo_Empresa->SetKeyValue(rtl::Variant(empresa));
    AbreNotas();
}

void TF_Nota_Entrada_ExportarXml::Combo_EmpresaCloseUp(ui::Component*) {
    const rtl::Variant chave = Combo_Empresa->KeyValue();
    if (!chave.IsNullOrEmpty()) Q_Empresa->Locate("CODIGO_EMPRESA", chave);
    AbreNotas();
}

void TF_Nota_Entrada_ExportarXml::DataChange(ui::Component*) {
    if (Q_Empresa->Active()) AtualizaDados();
}

void TF_Nota_Entrada_ExportarXml::Marca(int (*nova)(int)) {
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    const int atual = Q_Nota_Entrada->RecNo();
    view_NotasEntrada->BeginUpdate();
    struct Devolve {
        TF_Nota_Entrada_ExportarXml* f;
        int linha;
        ~Devolve() {
            try {
                f->Q_Nota_Entrada->SetRecNo(linha);
            } catch (...) {
                // The row may be gone with a failed walk; the grid comes back all the same.
            }
            f->view_NotasEntrada->EndUpdate();
        }
    } devolve{this, atual};
    for (Q_Nota_Entrada->First(); !Q_Nota_Entrada->Eof(); Q_Nota_Entrada->Next()) {
        db::Field& m = Q_Nota_Entrada->FieldByName("CHECK");
        const int valor = nova(m.AsInteger());
        Q_Nota_Entrada->Edit();
        m.SetAsInteger(valor);
        Q_Nota_Entrada->Post();
    }
}

void TF_Nota_Entrada_ExportarXml::view_NotasEntradaCustomDrawCell(ui::GridTableView*, ui::Canvas& ACanvas,
                                                                  ui::CellViewInfo& AViewInfo, bool&) {
    const rtl::Variant s = AViewInfo.GridRecord.ValueOf("SITUACAO");
    const std::string situacao = s.IsNullOrEmpty() ? std::string() : s.AsString();
    ACanvas.Font.Color = ui::clBlack;
    ACanvas.Font.Style = 0;
    if (situacao.size() == 1)
        if (ui::Label* l = LegendaSituacao(situacao[0])) ACanvas.Font.Color = l->Font.Color();
    if (AViewInfo.GridRecord.Selected) {
        ACanvas.Brush.Color = ui::clNavy;
        ACanvas.Font.Color = ui::clWhite;
    }
    ACanvas.FillRect(AViewInfo.Bounds);
}

void TF_Nota_Entrada_ExportarXml::B_GravaClick(ui::Component*) {
    bool algum = false;
    for (int i = 0; Q_Nota_Entrada->Active() && i < Q_Nota_Entrada->RecordCount() && !algum; ++i)
        algum = Q_Nota_Entrada->ValueAt(i, Q_Nota_Entrada->FieldByName("CHECK")).AsInteger() == 1;
    if (!algum) {
        ui::MessageDlgCaption("Informação", "Não há notas fiscais selecionadas.", ui::MsgDlgType::mtInformation,
                              ui::mbOK);
        return;
    }
    const std::string base = Q_Empresa->FieldByName("CAMINHO_BASE").AsString();
    if (base.empty()) {
        ui::MessageDlgCaption("Informação",
                              "É necessário configurar o Caminho Base na aba \"Importação XML\" dos Parâmetros Fiscais.",
                              ui::MsgDlgType::mtInformation, ui::mbOK);
        return;
    }
    if (ui::MessageDlg("Deseja exportar o arquivo XML das Notas selecionadas?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // The CNPJ names a folder: its digits, so its "/" makes no sub-folder.
    const std::string cnpj = rtl::OnlyDigits(Q_Empresa->FieldByName("CGC").AsString());
    const int atual = Q_Nota_Entrada->RecNo();
    for (Q_Nota_Entrada->First(); !Q_Nota_Entrada->Eof(); Q_Nota_Entrada->Next()) {
        db::Field& marca = Q_Nota_Entrada->FieldByName("CHECK");
        if (marca.AsInteger() == 1) {
            const std::string mes = rtl::FormatDateTime("yyyy-mm", Q_Nota_Entrada->FieldByName("DATA_ENTRADA").AsDateTime());
            const std::string pasta = rtl::SafeJoin(base, cnpj + "/" + mes);
            if (!rtl::DirectoryExists(pasta) && !rtl::ForceDirectories(pasta))
                throw rtl::Exception("Não foi possível criar a pasta " + pasta);
            const std::string arquivo = rtl::SafeJoin(pasta, "NF" + Q_Nota_Entrada->FieldByName("CHAVE").AsString() + ".xml");
            if (!rtl::FileExists(arquivo)) {
                // An empty file would pass for the supplier's document.
                const std::string xml = Q_Nota_Entrada->FieldByName("DOWNLOAD").AsString();
                if (rtl::Trim(xml).empty())
                    throw rtl::Exception("A nota " + Q_Nota_Entrada->FieldByName("NOTA_ENTRADA").AsString() +
                                         " não tem o XML do fornecedor armazenado; a exportação parou nela.");
                rtl::WriteFileBytes(arquivo, xml);
            }
        }
        Q_Nota_Entrada->Edit();
        marca.SetAsInteger(0);
        Q_Nota_Entrada->Post();
    }
    Q_Nota_Entrada->SetRecNo(atual);
    ui::MessageDlgCaption("Informação", "Arquivos exportados com sucesso no caminho \"" + base + "\"!",
                          ui::MsgDlgType::mtInformation, ui::mbOK);
}

}  // namespace korva
