// The receipt queue's commands: the glyph buttons beside the grid, the
// legend and the row colours, the marks and their species rule, the ignore
// marks, the coloured results log, the manual import of NF-e and CT-e files
// and the DANFE/DACTE and XML exports. Every finding of a command is a line
// of the log, written at once.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/U_Transacao.h"
#include "invoice/register/U_Nota_Entrada_Novo_exportacao.h"
#include "invoice/register/U_Nota_Entrada_Novo_fila_apoio.h"
#include "invoice/register/U_Nota_Entrada_Novo_manifesto.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/fiscal/autorizacao.h"
#include "platform/fiscal/fiscal.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"

namespace korva {

namespace fs = std::filesystem;

namespace {

const char* const kIgnorada = "\"Importação de XML ignorada\"";
const char* const kEspeciesMisturadas = "Não é permitido selecionar NF-e e CTe simultaneamente!";

// The legend: its labels' texts and the colours of the rows they explain.
enum Legenda { lgPendente, lgManifestado, lgConfirmado, lgDesconhecimento, lgXMLAutomatico, lgXMLManual };
struct ItemLegenda {
    ui::Label* TF_Nota_Entrada_Novo::*rotulo;
    const char* nome;
    const char* texto;
    ui::TColor cor;
};
constexpr ui::TColor kRoxoManual = (222 << 16) | (48 << 8) | 162;  // RGB 162, 48, 222
const ItemLegenda kLegenda[] = {
    {&TF_Nota_Entrada_Novo::lbLegendaPendente, "lbLegendaPendente", "Pendente", ui::clRed},
    {&TF_Nota_Entrada_Novo::lbLegendaManifestado, "lbLegendaManifestado", "Manifestado", ui::clFuchsia},
    {&TF_Nota_Entrada_Novo::lbLegendaManifestadoConfirmado, "lbLegendaManifestadoConfirmado",
     "Manifestado e Confirmado", ui::clGreen},
    {&TF_Nota_Entrada_Novo::lbLegendaManifestadoDesconhecimento, "lbLegendaManifestadoDesconhecimento",
     "Manifestado - Desconhecimento ou Operação não realizada", ui::clBlack},
    {&TF_Nota_Entrada_Novo::lbLegendaXMLAutomatico, "lbLegendaXMLAutomatico", "XML Baixado Automático", ui::clBlue},
    {&TF_Nota_Entrada_Novo::lbLegendaXMLManual, "lbLegendaXMLManual", "XML Baixado Manual", kRoxoManual},
};

// The colouring rules of an authorised row, first match wins. Each value
// lists its alternatives separated by "|"; empty means any value.
struct RegraCor {
    const char* mde;
    const char* xml;
    const char* cadastrado;
    const char* evento;
    const char* ciencia;
    const char* origem;
    Legenda legenda;
};
const RegraCor kRegrasCor[] = {
    {"Não", "Não", "Não", "", "N", "A", lgPendente},
    {"Sim", "Não", "Não", "2|CC", "S", "A", lgManifestado},
    {"Sim/Confirmado", "Não", "Não", "1|CO", "S", "A", lgConfirmado},
    {"Sim", "Não", "Não", "3|4|DO|OR", "S", "A", lgDesconhecimento},
    {"Sim|Sim/Confirmado", "Sim", "Não", "", "S", "A", lgXMLAutomatico},
    {"", "", "", "", "", "M", lgXMLManual},
    {"Sim|Sim/Confirmado", "", "", "", "N", "A", lgPendente},
};

bool Confere(const char* alternativas, const std::string& valor) {
    if (!*alternativas) return true;
    for (const std::string& a : rtl::SplitString(alternativas, "|"))
        if (a == valor) return true;
    return false;
}

std::string TextoDe(const rtl::Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }

// The marks of the rows the view shows, in view order.
struct LinhaMarcada {
    int registro;
    std::string chave, especie, situacao;
};

std::vector<LinhaMarcada> LinhasMarcadas(ui::GridTableView* view) {
    std::vector<LinhaMarcada> r;
    ui::GridColumn* marca = view->ColumnByFieldName("CHECK");
    ui::GridColumn* chave = view->ColumnByFieldName("CHAVE");
    ui::GridColumn* especie = view->ColumnByFieldName("ESPECIE");
    ui::GridColumn* situacao = view->ColumnByFieldName("SITUACAO");
    if (!view->DataSet()) return r;
    for (const ui::ViewRow& linha : view->ViewRows()) {
        if (linha.IsGroup || view->DisplayText(linha.Record, marca) != "1") continue;
        r.push_back({linha.Record, view->DisplayText(linha.Record, chave), view->DisplayText(linha.Record, especie),
                     view->DisplayText(linha.Record, situacao)});
    }
    return r;
}

// A walk over the queue's rows: the grid's repaint is suspended and the
// dataset's controls disabled while it runs; on every way out the dataset
// goes back to the row it was on and the grid is given back.
struct CaminhadaFila {
    CaminhadaFila(ui::GridTableView* v, db::Dataset* d) : view(v), dados(d), linha(d->RecNo()) {
        view->BeginUpdate();
        dados->DisableControls();
    }
    ~CaminhadaFila() {
        try {
            if (dados->Active()) dados->SetRecNo(linha);
        } catch (...) {
            // The row may be gone with a failed walk; the grid must come back all the same.
        }
        dados->EnableControls();
        view->EndUpdate();
    }
    ui::GridTableView* view;
    db::Dataset* dados;
    int linha;
};

using fila::Componente;
using fila::Executa;
// One file of the manual import is stored whole or not at all.
using TransacaoArquivo = fila::Transacao;

// What the two steps of the manual import share for one file.
struct ArquivoXml {
    std::string texto, especie, chave, serie, numero, total, cnpjEmitente, nomeEmitente, situacao, motivo;
    rtl::TDateTime emissao = 0;
};

// A check query of the import: true when it finds a row for the value.
bool Encontra(db::Query* q, const char* sql, const char* parametro, const std::string& valor) {
    q->Close();
    q->SQL.SetText(sql);
    q->ParamByName(parametro).SetAsString(valor);
    q->Open();
    const bool achou = !q->IsEmpty();
    return achou;
}

}  // namespace

// ---------------------------------------------------------------- the tab's controls

void TF_Nota_Entrada_Novo::CriaComandosFila() {
    // The rows' colours explained, on a line of their own under the bottom bar's buttons.
    pnlRodapeImportacao->Height = 50;
    lbLegenda = new ui::Label(this);
    lbLegenda->Parent = pnlRodapeImportacao;
    lbLegenda->Name = "lbLegenda";
    lbLegenda->Caption = "Legenda:";
    lbLegenda->Font.Style = ui::fsBold;
    lbLegenda->SetBounds(6, 32, 56, 13);
    int esquerda = 66;
    for (const ItemLegenda& l : kLegenda) {
        auto* rotulo = new ui::Label(this);
        rotulo->Parent = pnlRodapeImportacao;
        rotulo->Name = l.nome;
        rotulo->Caption = l.texto;
        rotulo->Font.Color = l.cor;
        rotulo->Font.Style = ui::fsBold;
        const int largura = 7 * rtl::Length(l.texto);
        rotulo->SetBounds(esquerda, 32, largura, 13);
        esquerda += largura + 12;
        this->*(l.rotulo) = rotulo;
    }

    pnlBotoesImportacao = desenho::Painel(this, tsImportacaoXML, "pnlBotoesImportacao", ui::Align::alRight, 34);
    int topo = 4;
    auto glifo = [&](const char* nome, const char* simbolo, const std::string& dica) {
        auto* b = desenho::Botao(this, pnlBotoesImportacao, nome, simbolo, dica, 3, topo, 28, 28);
        topo += 32;
        return b;
    };
    b_mde = glifo("b_mde", "MDe", "Manifestação");
    btnImportarManual = glifo("btnImportarManual", "Imp", "Importar XML manual para base");
    btnArquivoRTM = glifo("btnArquivoRTM", "PDF", "Download DaNFe/DaCTe");
    btnExportarXML = glifo("btnExportarXML", "XML", "Exportar XML em pasta local");
    // One of the two shows at a time, by the ignore view (same place).
    btnIgnorarImportacao = glifo("btnIgnorarImportacao", "Ign", std::string("Marcar documento como ") + kIgnorada);
    topo -= 32;
    btnDesfazerIgnorarImportacao =
        glifo("btnDesfazerIgnorarImportacao", "Des", std::string("Desmarcar documento como ") + kIgnorada);
    btnDesfazerIgnorarImportacao->Visible = false;
    // Only the hand-over runs the forced download.
    btnForcarDownloadXML = glifo("btnForcarDownloadXML", "Baixa", "Forçar importação do XML");
    btnForcarDownloadXML->Visible = false;
    btnForcarDownloadXML->Enabled = false;

    splResultado = new ui::Splitter(this);
    splResultado->Parent = tsImportacaoXML;
    splResultado->Name = "splResultado";
    splResultado->Align = ui::Align::alBottom;
    splResultado->Height = 4;
    ProgressBar1 = new ui::ProgressBar(this);
    ProgressBar1->Parent = tsImportacaoXML;
    ProgressBar1->Name = "ProgressBar1";
    ProgressBar1->Align = ui::Align::alBottom;
    ProgressBar1->Height = 16;
    ProgressBar1->Step = 1;
    ProgressBar1->Visible = false;

    Q_ParametrosNFe->SQL.SetText("SELECT * FROM korva_nfe.parametros WHERE codigo_empresa = :codigo_empresa");

    dlgOpenXML = new ui::OpenDialog(this);
    dlgOpenXML->Name = "dlgOpenXML";
    dlgOpenXML->Title = "Importar XML manual para base";
    dlgOpenXML->Options = ui::ofAllowMultiSelect | ui::ofFileMustExist;

    cbExibiDocumentosImportacaoXmllgnorada->OnClick = [this](ui::Component* s) {
        cbExibiDocumentosImportacaoXmllgnoradaClick(s);
    };
    b_DesmarcarTodos->OnClick = [this](ui::Component* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](ui::Component* s) { b_InverterSelecaoClick(s); };
    btnIgnorarImportacao->OnClick = [this](ui::Component* s) { btnIgnorarImportacaoClick(s); };
    btnDesfazerIgnorarImportacao->OnClick = [this](ui::Component* s) { btnDesfazerIgnorarImportacaoClick(s); };
    btnImportarManual->OnClick = [this](ui::Component* s) { btnImportarManualClick(s); };
    btnArquivoRTM->OnClick = [this](ui::Component* s) { btnArquivoRTMClick(s); };
    btnExportarXML->OnClick = [this](ui::Component* s) { btnExportarXMLClick(s); };
    b_mde->OnClick = [this](ui::Component* s) { b_mdeClick(s); };
    btnForcarDownloadXML->OnClick = [this](ui::Component* s) { btnForcarDownloadXMLClick(s); };
}

FilaManifesto TF_Nota_Entrada_Novo::FilaDoManifesto() {
    FilaManifesto f;
    f.dono = this;
    f.notaEntrada = Q_Nota_Entrada;
    f.importaXML = Q_ImportaXML;
    f.parametrosEDoc = Q_ParametrosEDoc;
    f.empresa = Q_Empresa;
    f.verificaXML = Q_VerificaXML;
    f.validaArquivo = qryImportaXMLValidaArquivo;
    f.grade = view_ImportacaoXml;
    f.progresso = ProgressBar1;
    f.linhaResultado = [this](const std::string& texto, ui::TColor cor) { AdicionaLinhaResultado(texto, cor); };
    f.limpaResultado = [this] { redtResultado->Clear(); };
    f.contaSelecionadas = [this] { return ContaSelecionadas(); };
    f.marcasDeUmaEspecie = [this] { return MarcasDeUmaEspecie(); };
    f.naAbaNotas = [this] { return pgPrincipal->ActivePage() == tsNotasEntrada; };
    f.empresaDoRegistro = [this] { return EmpresaDoRegistro(); };
    f.codigoOrgaoSefaz = [this](const std::string& uf) { return CodigoOrgaoSefazPorUF(uf); };
    f.localiza = [this](ui::Component* s) { btnLocalizaClick(s); };
    f.serverURL = &ServerURL;
    f.delimitador = &e_delimitador;
    f.http = &IdHTTP1;
    f.aborta = &vAborta;
    return f;
}

void TF_Nota_Entrada_Novo::cxEditRepository1ButtonItem1PropertiesButtonClick(ui::Component*, int) {
    FilaManifesto f = FilaDoManifesto();
    AbreHistoricoManifesto(f);
}

void TF_Nota_Entrada_Novo::ConectaEDoc() {
    FilaManifesto f = FilaDoManifesto();
    ConectaEDocFila(f);
}

void TF_Nota_Entrada_Novo::b_mdeClick(ui::Component*) {
    FilaManifesto f = FilaDoManifesto();
    ManifestaMarcadas(f);
}

void TF_Nota_Entrada_Novo::EnviaManifesto(const std::string& Especie) {
    FilaManifesto f = FilaDoManifesto();
    EnviaManifestoDoDialogo(f, Especie);
}

void TF_Nota_Entrada_Novo::btnForcarDownloadXMLClick(ui::Component* Sender) {
    FilaManifesto f = FilaDoManifesto();
    ForcaDownloadXML(f, Sender);
}

void TF_Nota_Entrada_Novo::LigaGradeFila() {
    TF_Nota_Entrada_Novo& f = *this;
    ui::GridBandedTableView* v = f.view_ImportacaoXml;
    v->OnCustomDrawCell = [&f](ui::GridTableView* s, ui::Canvas& c, ui::CellViewInfo& i, bool& d) {
        f.view_ImportacaoXmlCustomDrawCell(s, c, i, d);
    };
    if (ui::GridColumn* marca = v->ColumnByFieldName("CHECK")) {
        marca->Properties.ImmediatePost = true;
        marca->Properties.OnEditValueChanged = [&f](ui::Component* s) {
            f.view_ImportacaoXmlCheckPropertiesEditValueChanged(s);
        };
    }
    if (ui::GridColumn* c = v->ColumnByFieldName("MDEDESCRICAO")) {
        c->OnGetCellHint = [&f](ui::GridColumn* s, int r, std::string& h) {
            f.view_ImportacaoXmlMdeDescricaoGetCellHint(s, r, h);
        };
        c->OnGetProperties = [&f](ui::GridColumn* s, int r, ui::EditProperties*& p) {
            f.view_ImportacaoXmlMdeDescricaoGetProperties(s, r, p);
        };
    }
    if (ui::GridColumn* c = v->ColumnByFieldName("MDE")) {
        c->OnGetCellHint = [&f](ui::GridColumn* s, int r, std::string& h) { f.view_ImportacaoXmlMDeGetCellHint(s, r, h); };
        c->OnGetProperties = [&f](ui::GridColumn* s, int r, ui::EditProperties*& p) {
            f.view_ImportacaoXmlMDeGetProperties(s, r, p);
        };
    }
}

// ---------------------------------------------------------------- view, marks and ignore

void TF_Nota_Entrada_Novo::cbExibiDocumentosImportacaoXmllgnoradaClick(ui::Component*) {
    btnLocalizaClick(btnLocaliza);
    btnIgnorarImportacao->Visible = !cbExibiDocumentosImportacaoXmllgnorada->Checked();
    btnDesfazerIgnorarImportacao->Visible = cbExibiDocumentosImportacaoXmllgnorada->Checked();
}

void TF_Nota_Entrada_Novo::view_ImportacaoXmlCheckPropertiesEditValueChanged(ui::Component*) {
    if (!Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty()) return;
    ValidaSelecaoEspecie(Q_ImportaXML->FieldByName("ESPECIE").AsString());
}

void TF_Nota_Entrada_Novo::b_DesmarcarTodosClick(ui::Component*) { MarcarTodosImportacao(0); }

void TF_Nota_Entrada_Novo::b_InverterSelecaoClick(ui::Component*) { InverterSelecaoImportacao(); }

namespace {

// Gives each queue row the mark `nova` computes from its current one.
void CaminhaMarcas(TF_Nota_Entrada_Novo& f, const std::function<int(int)>& nova) {
    db::Query* fila = f.Q_ImportaXML;
    if (!fila->Active() || fila->IsEmpty()) return;
    CaminhadaFila caminhada(f.view_ImportacaoXml, fila);
    fila->First();
    while (!fila->Eof()) {
        db::Field& marca = fila->FieldByName("CHECK");
        const int valor = nova(marca.AsInteger());
        fila->Edit();
        marca.SetAsInteger(valor);
        fila->Post();
        fila->Next();
    }
}

}  // namespace

void TF_Nota_Entrada_Novo::MarcarTodosImportacao(int Marca) {
    CaminhaMarcas(*this, [Marca](int) { return Marca; });
}

void TF_Nota_Entrada_Novo::InverterSelecaoImportacao() {
    CaminhaMarcas(*this, [](int atual) { return atual == 1 ? 0 : 1; });
}

bool TF_Nota_Entrada_Novo::ValidaSelecaoEspecie(const std::string& Especie) {
    for (const LinhaMarcada& l : LinhasMarcadas(view_ImportacaoXml)) {
        if (l.especie == Especie) continue;
        AdicionaLinhaResultado(kEspeciesMisturadas, ui::clRed);
        if (Q_ImportaXML->State() == db::DataSetState::Browse) Q_ImportaXML->Edit();
        Q_ImportaXML->FieldByName("CHECK").SetAsInteger(0);
        Q_ImportaXML->Post();
        return false;
    }
    return true;
}

bool TF_Nota_Entrada_Novo::MarcasDeUmaEspecie() {
    const std::vector<LinhaMarcada> marcadas = LinhasMarcadas(view_ImportacaoXml);
    for (const LinhaMarcada& l : marcadas)
        if (l.especie != marcadas.front().especie) {
            AdicionaLinhaResultado(kEspeciesMisturadas, ui::clRed);
            return false;
        }
    return true;
}

int TF_Nota_Entrada_Novo::ContaSelecionadas() {
    return static_cast<int>(LinhasMarcadas(view_ImportacaoXml).size());
}

int TF_Nota_Entrada_Novo::ContaSelecionadasAutorizadas() {
    int n = 0;
    for (const LinhaMarcada& l : LinhasMarcadas(view_ImportacaoXml))
        if (l.situacao == "AUTORIZADA") ++n;
    return n;
}

void TF_Nota_Entrada_Novo::AdicionaLinhaResultado(const std::string& Texto, ui::TColor Cor, ui::FontStyles Estilo) {
    redtResultado->Add(Texto, Cor, Estilo);
    // The line shows while a long command goes on.
    ui::Application->ProcessMessages();
}

namespace {

void AlteraIgnorada(TF_Nota_Entrada_Novo& f, const std::string& pergunta, int valor) {
    db::Query* fila = f.Q_ImportaXML;
    if (!fila->Active() || fila->IsEmpty()) return;
    if (ui::MessageDlg(pergunta, ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    Executa("UPDATE korva_fis.mde_consultaretorno SET ignorar_importacao = " + std::to_string(valor) +
                "\n"
                "WHERE id_mdeconsultaretorno = :id_mdeconsultaretorno",
            {{"id_mdeconsultaretorno", fila->FieldByName("ID_MDECONSULTARETORNO").Value()}});
    f.btnLocalizaClick(f.btnLocaliza);
}

}  // namespace

void TF_Nota_Entrada_Novo::btnIgnorarImportacaoClick(ui::Component*) {
    AlteraIgnorada(*this, std::string("Deseja realmente marcar esse documento como ") + kIgnorada + "?", 1);
}

void TF_Nota_Entrada_Novo::btnDesfazerIgnorarImportacaoClick(ui::Component*) {
    AlteraIgnorada(*this, std::string("Deseja realmente desmarcar esse documento como ") + kIgnorada + "?", 0);
}

// ---------------------------------------------------------------- painting

void TF_Nota_Entrada_Novo::view_ImportacaoXmlCustomDrawCell(ui::GridTableView*, ui::Canvas& ACanvas,
                                                            ui::CellViewInfo& AViewInfo, bool&) {
    const ui::GridRecordInfo& r = AViewInfo.GridRecord;
    ACanvas.Font.Color = ui::clBlack;
    ACanvas.Font.Style = 0;
    if (rtl::UpperCase(TextoDe(r.ValueOf("SITUACAO"))) != "AUTORIZADA") {
        ACanvas.Font.Style = ui::fsStrikeOut;
    } else {
        const std::string mde = TextoDe(r.ValueOf("MDE")), xml = TextoDe(r.ValueOf("XML")),
                          cadastrado = TextoDe(r.ValueOf("CADASTRADO")), evento = TextoDe(r.ValueOf("EVENTO")),
                          ciencia = TextoDe(r.ValueOf("CIENCIAOPERACAO_CONFIRMADA")),
                          origem = TextoDe(r.ValueOf("ORIGEM_XML"));
        for (const RegraCor& regra : kRegrasCor)
            if (Confere(regra.mde, mde) && Confere(regra.xml, xml) && Confere(regra.cadastrado, cadastrado) &&
                Confere(regra.evento, evento) && Confere(regra.ciencia, ciencia) && Confere(regra.origem, origem)) {
                ACanvas.Font.Color = kLegenda[regra.legenda].cor;
                break;
            }
    }
    if (r.Selected) {
        ACanvas.Brush.Color = ui::clNavy;
        ACanvas.Font.Color = ui::clWhite;
    }
    ACanvas.FillRect(AViewInfo.Bounds);
}

void TF_Nota_Entrada_Novo::view_ImportacaoXmlMdeDescricaoGetCellHint(ui::GridColumn*, int, std::string& AHintText) {
    AHintText = "Clique aqui para visualizar os Detalhes da Manifestação";
}

void TF_Nota_Entrada_Novo::view_ImportacaoXmlMdeDescricaoGetProperties(ui::GridColumn* Sender, int ARecord,
                                                                       ui::EditProperties*& AProperties) {
    const std::string mde = TextoDe(Sender->GridView()->Value(ARecord, Sender->GridView()->ColumnByFieldName("MDE")));
    AProperties = mde == "Sim" || mde == "Sim/Confirmado" ? &cxEditRepository1ButtonItem1->Properties
                                                          : &Sender->Properties;
}

void TF_Nota_Entrada_Novo::view_ImportacaoXmlMDeGetCellHint(ui::GridColumn*, int, std::string&) {}

void TF_Nota_Entrada_Novo::view_ImportacaoXmlMDeGetProperties(ui::GridColumn*, int, ui::EditProperties*&) {}

// ---------------------------------------------------------------- state codes

std::string TF_Nota_Entrada_Novo::CodigoOrgaoSefazPorUF(const std::string& UF) {
    auto q = ConsultaAberta(
        "SELECT codigo_orgao_sefaz FROM korva_mat.estado WHERE uf = :puf",
        {{"puf", UF}});
    return q->IsEmpty() ? std::string() : q->FieldByName("CODIGO_ORGAO_SEFAZ").AsString();
}

std::string TF_Nota_Entrada_Novo::UFPorCodigoOrgaoSefaz(int CodigoOrgaoSefaz) {
    auto q = ConsultaAberta(
        "SELECT uf FROM korva_mat.estado WHERE codigo_orgao_sefaz = :pcodigo_orgao_sefaz",
        {{"pcodigo_orgao_sefaz", CodigoOrgaoSefaz}});
    return q->IsEmpty() ? std::string() : q->FieldByName("UF").AsString();
}

// ---------------------------------------------------------------- manual import

std::string TF_Nota_Entrada_Novo::ProximoValorSequence(const std::string& Sequence) {
    try {
        db::Query q("Data_Base");
        q.SQL.SetText("SELECT " + Sequence + ".nextval ID FROM DUAL");
        q.Open();
        return rtl::FormatFloat("0", q.FieldByName("ID").AsFloat());
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Erro ao criar a sequence: ") + e.what());
    }
}

std::string TF_Nota_Entrada_Novo::LeParticipantesXml(const std::string& Xml, const std::string& Especie) {
    xml::Document doc = xml::Document::Parse(Xml);
    xml::Node raiz = doc.Root();
    if (Especie == "NFe") return rtl::Trim(raiz.Child("NFe").Child("infNFe").Child("dest").ChildText("CNPJ"));
    xml::Node inf = raiz.Child("CTe").Child("infCte");
    // A taker given apart ("Outros") is the taker, not the sender.
    if (xml::Node toma4 = inf.Child("ide").Child("toma4")) return rtl::Trim(toma4.ChildText("CNPJ"));
    xml::Node toma3 = inf.Child("ide").Child("toma3");
    const int toma = toma3 ? rtl::StrToIntDef(rtl::Trim(toma3.ChildText("toma")), 0) : 0;
    static const char* const tomadores[] = {"rem", "exped", "receb", "dest"};
    if (toma < 0 || toma > 3) return "";
    xml::Node parte = inf.Child(tomadores[toma]);
    return parte ? rtl::Trim(parte.ChildText("CNPJ")) : std::string();
}

namespace {

// Reads and checks one file; false (after its message) when it is skipped.
bool ValidaEstruturaXml(const std::string& arquivo, ArquivoXml& a) {
    a.texto = rtl::ReadFileBytes(arquivo);
    xml::Document doc;
    try {
        doc = xml::Document::Parse(a.texto);
    } catch (const xml::EXmlError&) {
        ui::ShowMessage("Erro ao encontrar a estrutura do XML.");
        return false;
    }
    xml::Node raiz = doc.Root();
    const bool cte = raiz.Name() == "cteProc";
    a.especie = cte ? "CTe" : "NFe";
    xml::Node inf = raiz.Child(cte ? "CTe" : "NFe").Child(cte ? "infCte" : "infNFe");
    if (!inf) {
        ui::ShowMessage("Erro ao encontrar a estrutura do XML.");
        return false;
    }
    xml::Node chave = raiz.Child(cte ? "protCTe" : "protNFe").Child("infProt").Child(cte ? "chCTe" : "chNFe");
    xml::Node ide = inf.Child("ide");
    xml::Node dhEmi = ide.Child("dhEmi"), serie = ide.Child("serie"), numero = ide.Child(cte ? "nCT" : "nNF");
    xml::Node total = cte ? inf.Child("vPrest").Child("vTPrest") : inf.Child("total").Child("ICMSTot").Child("vNF");
    if (!chave || !dhEmi || !serie || !numero || !total) {
        ui::ShowMessage(std::string("Erro ao encontrar a estrutura do XML. Nao tem os dados de Aprovação <") +
                        (cte ? "protCTe" : "protNFe") + ">");
        return false;
    }
    a.chave = rtl::Trim(chave.Text());
    a.serie = rtl::Trim(serie.Text());
    a.numero = rtl::Trim(numero.Text());
    a.total = rtl::Trim(total.Text());
    // An emission date that is no date stops the whole import.
    a.emissao = rtl::ISO8601ToDate(rtl::LeftStr(rtl::Trim(dhEmi.Text()), 19));
    a.cnpjEmitente = rtl::Trim(inf.Child("emit").ChildText("CNPJ"));
    a.nomeEmitente = rtl::Trim(inf.Child("emit").ChildText("xNome"));
    // Only a document whose signature verifies and whose protocol authorises
    // this key is taken as authorised; anything else is kept, under a
    // situation that the hand-over refuses.
    fiscal::AutorizacaoDocumento autorizacao = fiscal::VerificaAutorizacao(doc, a.especie);
    a.situacao = autorizacao.Situacao();
    a.motivo = autorizacao.Motivo();
    return true;
}

const char* const kSQLValidaNota =
    "SELECT sequencial_nota_entrada FROM korva_mat.nota_entrada WHERE chave_acesso_nfe = :chave_acesso";
const char* const kSQLValidaRetorno =
    "SELECT id_mdeconsultaretorno FROM korva_fis.mde_consultaretorno WHERE chave = :chave";
const char* const kSQLValidaDownload = "SELECT id_xmlnfe FROM korva_fis.mde_xmlnfe WHERE chave = :chave";
const char* const kSQLValidaMatriz =
    "SELECT MIN(codigo_empresa) codigo_empresa FROM korva_fis.empresa WHERE cgc = :cgc";

// The row that says the key now has its XML.
const char* const kSQLMarcaDownload =
    "UPDATE korva_fis.mde_consultaretorno\n"
    "   SET cienciaoperacao_confirmada = 'S', xml_download = 'S', xml_exportado = 'S',\n"
    "       arquivo_xml_invalido = 'N', origem_xml = 'M', ignorar_importacao = 0\n"
    " WHERE id_mdeconsultaretorno = :id_mdeconsultaretorno";

// Checks and stores one file that passed its reading.
void ImportaArquivoXml(TF_Nota_Entrada_Novo& f, const ArquivoXml& a) {
    const std::string recusa = "Não é permitido importar a chave " + a.chave;
    if (Encontra(f.qryImportaXMLValidaNota, kSQLValidaNota, "chave_acesso", a.chave)) {
        f.AdicionaLinhaResultado(recusa + ", pois já possui uma nota de entrada", ui::clRed);
        return;
    }
    const std::string cnpjEmpresa = f.Q_Empresa->FieldByName("CNPJ").AsString();
    Encontra(f.qryImportaXMLValidaMatriz, kSQLValidaMatriz, "cgc", cnpjEmpresa);
    const rtl::Variant empresa = f.qryImportaXMLValidaMatriz->FieldByName("CODIGO_EMPRESA").Value();
    // The document writes the CNPJ as digits; the register may keep it punctuated.
    const std::string participante = f.LeParticipantesXml(a.texto, a.especie);
    if (participante.empty() || participante != rtl::OnlyDigits(cnpjEmpresa)) {
        f.AdicionaLinhaResultado(recusa + " Tomador diferente da empresa selecionada", ui::clRed);
        return;
    }
    if (Encontra(f.qryImportaXMLValidaDownload, kSQLValidaDownload, "chave", a.chave)) {
        f.AdicionaLinhaResultado(recusa + " já possui download", ui::clRed);
        return;
    }
    const std::string especie = rtl::UpperCase(a.especie);
    const bool novo = !Encontra(f.qryImportaXMLValidaRetorno, kSQLValidaRetorno, "chave", a.chave);
    const rtl::Variant retornoExistente =
        novo ? rtl::Null() : f.qryImportaXMLValidaRetorno->FieldByName("ID_MDECONSULTARETORNO").Value();

    TransacaoArquivo transacao(db::Database::Get("Data_Base"));
    rtl::Variant idRetorno = retornoExistente;
    if (novo) {
        idRetorno = rtl::Variant(rtl::StrToFloat(f.ProximoValorSequence("KORVA_FIS.sq_mdeconsultaretorno"),
                                                 rtl::FormatSettings::Invariant()));
        Executa("INSERT INTO korva_fis.mde_consultaretorno\n"
                "  (id_mdeconsultaretorno, codigo_empresa, nsu, chave, handle, dhemi, tipo_consulta, serie, nnf,\n"
                "   situacao_nfe, valor_total, cnpj_emitente, nome_emitente, cienciaoperacao_confirmada,\n"
                "   xml_download, xml_exportado, arquivo_xml_invalido, data_hora_criacao, webservice_retorno,\n"
                "   chave_importadamanual, ignorar_importacao, origem_xml)\n"
                "VALUES\n"
                "  (:id, :empresa, 99999, :chave, '99999', :dhemi, :especie, :serie, :nnf,\n"
                "   :situacao, TO_NUMBER(:valor_total), :cnpj, :nome, 'N',\n"
                "   'N', 'N', 'N', SYSDATE, :retorno,\n"
                "   'N', 0, 'M')",
                {{"id", idRetorno},
                 {"empresa", empresa},
                 {"chave", rtl::Variant(a.chave)},
                 {"dhemi", rtl::Variant::FromDateTime(a.emissao)},
                 {"especie", rtl::Variant(especie)},
                 {"serie", rtl::Variant(a.serie)},
                 {"nnf", rtl::Variant(a.numero)},
                 {"situacao", rtl::Variant(a.situacao)},
                 {"valor_total", rtl::Variant(a.total)},
                 {"cnpj", rtl::Variant(a.cnpjEmitente)},
                 {"nome", rtl::Variant(a.nomeEmitente)},
                 {"retorno", rtl::Variant(a.motivo.empty() ? "Importaçao Manual" : "Importaçao Manual: " + a.motivo)}});
    } else if (a.situacao != "AUTORIZADA") {
        // A key the authority reported: its XML is kept but does not vouch for it.
        Executa("UPDATE korva_fis.mde_consultaretorno SET situacao_nfe = :situacao, webservice_retorno = :retorno"
                " WHERE id_mdeconsultaretorno = :id",
                {{"situacao", rtl::Variant(a.situacao)},
                 {"retorno", rtl::Variant("Importaçao Manual: " + a.motivo)},
                 {"id", idRetorno}});
    }
    const rtl::Variant idXml = rtl::Variant(
        rtl::StrToFloat(f.ProximoValorSequence("KORVA_FIS.sq_xmlnfe"), rtl::FormatSettings::Invariant()));
    db::Query xmlnfe("Data_Base");
    xmlnfe.SQL.SetText(
        "INSERT INTO korva_fis.mde_xmlnfe (id_xmlnfe, chave, id_mdeconsultaretorno, tipo_consulta, arquivo_xml)\n"
        "VALUES (:id_xmlnfe, :chave, :id_mdeconsultaretorno, :tipo_consulta, :arquivo_xml)");
    xmlnfe.ParamByName("id_xmlnfe").SetAsFloat(idXml.AsFloat());
    xmlnfe.ParamByName("chave").SetAsString(a.chave);
    xmlnfe.ParamByName("id_mdeconsultaretorno").SetAsFloat(idRetorno.AsFloat());
    xmlnfe.ParamByName("tipo_consulta").SetAsString(especie);
    xmlnfe.ParamByName("arquivo_xml").SetAsMemo(a.texto);
    xmlnfe.ExecSQL();
    Executa(kSQLMarcaDownload, {{"id_mdeconsultaretorno", idRetorno}});
    transacao.Confirma();

    f.AdicionaLinhaResultado(novo ? "Importada a chave " + a.chave + "com sucesso"
                                  : "Importada a chave " + a.chave + " com retorno DFe com sucesso",
                             ui::clGreen);
    if (!a.motivo.empty())
        f.AdicionaLinhaResultado("A chave " + a.chave + " ficou com a situação " + a.situacao + ": " + a.motivo +
                                     ". Ela não pode gerar nota de entrada.",
                                 ui::clRed);
}

}  // namespace

void TF_Nota_Entrada_Novo::btnImportarManualClick(ui::Component*) {
    if (!dlgOpenXML->Execute()) return;
    const std::vector<std::string> arquivos = dlgOpenXML->Files.Items();
    for (const std::string& arquivo : arquivos) {
        ArquivoXml dados;
        if (!ValidaEstruturaXml(arquivo, dados)) continue;
        ImportaArquivoXml(*this, dados);
    }
    vLimpaMemo = false;
    btnLocalizaClick(btnLocaliza);
}

// ---------------------------------------------------------------- DANFE/DACTE and XML export

void TF_Nota_Entrada_Novo::btnArquivoRTMClick(ui::Component*) { ExportaDanfe(); }

namespace {

// Key list 25 holds the export's keys while it runs, and is emptied after.
struct ListaChavesExportacao {
    explicit ListaChavesExportacao(const std::vector<std::string>& chaves) {
        LimpaClausulaIn(25);
        for (const std::string& c : chaves) InsereClausulaIn(25, rtl::Variant(c));
    }
    ~ListaChavesExportacao() {
        try {
            LimpaClausulaIn(25);
        } catch (...) {
            // Scratch rows of the session; the export's own outcome matters.
        }
    }
};

// The archive of several documents, closed with what it holds on every way
// out (a failure keeps the PDFs added before it); its PDFs are written in
// the temporary folder first and go once the archive is closed.
struct ArquivoCompactado {
    explicit ArquivoCompactado(std::string n) : nome(std::move(n)) {}
    void Adiciona(const std::string& entrada, const std::string& pdf) {
        if (!zip) zip = std::make_unique<zipx::ZipWriter>(fs::path(nome));
        zip->AddFile(entrada, pdf);
        temporarios.push_back(pdf);
    }
    void Fecha() {
        if (zip) zip->Finish();
        zip.reset();
        for (const std::string& t : temporarios) {
            std::error_code ec;
            fs::remove(t, ec);
        }
        temporarios.clear();
    }
    ~ArquivoCompactado() {
        try {
            Fecha();
        } catch (...) {
            // Already failing: the first error is the one reported.
        }
    }
    std::string nome;
    std::unique_ptr<zipx::ZipWriter> zip;
    std::vector<std::string> temporarios;
};

// "<pasta>/ArquivosCompactados - <ddmmyyyyhhmmss>.zip", numbered when that
// name is taken, so no earlier export is overwritten.
std::string NomeArquivoCompactado(const std::string& pasta, rtl::TDateTime agora) {
    const std::string base = (fs::path(pasta) / ("ArquivosCompactados - " + rtl::FormatDateTime("ddmmyyyyhhnnss", agora))).string();
    std::string nome = base + ".zip";
    for (int n = 2; fs::exists(nome); ++n) nome = base + " (" + std::to_string(n) + ").zip";
    return nome;
}

}  // namespace

void TF_Nota_Entrada_Novo::ExportaDanfe() {
    // One set of keys is counted and written: the marked, authorised rows.
    std::vector<std::string> chaves;
    for (const LinhaMarcada& l : LinhasMarcadas(view_ImportacaoXml))
        if (l.situacao == "AUTORIZADA") chaves.push_back(l.chave);
    const int n = static_cast<int>(chaves.size());
    if (n == 0) {
        AdicionaLinhaResultado("Nenhuma nota foi selecionada para gerar a entrada!", ui::clRed);
        return;
    }
    if (!MarcasDeUmaEspecie()) return;
    ListaChavesExportacao lista(chaves);

    std::string pasta;
    if (!ui::SelectDirectory("Selecione a pasta de destino", "", pasta)) return;
    const int empresa = static_cast<int>(EmpresaDoRegistro());
    Componente<fiscal::TspdNFe> nfe(criarComponenteNFe(empresa));
    Componente<fiscal::TspdCTe> cte(criarComponenteCTe(empresa, 0));
    nfe->DanfeSettings.LogotipoEmitente = "";
    cte->DacteSettings.LogotipoEmitente = "";

    Q_ParametrosNFe->Close();
    Q_ParametrosNFe->ParamByName("codigo_empresa").SetAsFloat(empresa);
    Q_ParametrosNFe->Open();
    std::string modelo = Q_ParametrosNFe->IsEmpty() ? "" : Q_ParametrosNFe->FieldByName("ARQUIVO_RTM").AsString();
    Q_ParametrosNFe->Close();
    if (modelo.empty()) modelo = (fs::path(nfe->DiretorioTemplates()) / "Danfe" / "retrato.rtm").string();

    const rtl::TDateTime agora = DataHoraServidor();
    ArquivoCompactado arquivo(n > 1 ? NomeArquivoCompactado(pasta, agora) : std::string());
    auto xmls = ConsultaAberta(
        "SELECT xmlnfe.arquivo_xml, xmlnfe.chave, xmlnfe.tipo_consulta FROM korva_fis.mde_xmlnfe xmlnfe\n"
        " WHERE xmlnfe.chave IN (SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 25)");
    int exportados = 0;
    std::vector<std::string> comXml;
    while (!xmls->Eof()) {
        const std::string chave = xmls->FieldByName("CHAVE").AsString();
        const std::string tipo = xmls->FieldByName("TIPO_CONSULTA").AsString();
        const std::string texto = xmls->FieldByName("ARQUIVO_XML").AsString();
        comXml.push_back(chave);
        xmls->Next();
        if (tipo != "NFE" && tipo != "CTE") continue;
        const std::string nomePdf = chave + "-" + tipo + ".pdf";
        std::string pdf;
        try {
            // The key came in a file from outside: it names a file only inside the folder.
            pdf = rtl::SafeJoin(n < 2 ? pasta : pastaTemporaria(), nomePdf);
            if (tipo == "NFE")
                nfe->ExportarDanfe("1", texto, modelo, 1, pdf, false);
            else
                cte->ExportarDACTEParaPDF(texto, "", pdf, 1);
        } catch (const std::exception& e) {
            throw rtl::Exception(std::string(" Falha ao obter a DANFE/DACTE da NFe/CTe!\r") + e.what());
        }
        ++exportados;
        if (n > 1) {
            arquivo.Adiciona(nomePdf, pdf);
        } else {
            const std::string mesclado =
                MesclaPDFs({pdf}, "Danfe" + rtl::FormatDateTime("ddmmyyyyhhnnss", agora) + ".pdf");
            AbreArquivo(mesclado);
        }
    }
    // A marked key whose XML the queue does not hold has nothing to print.
    for (const std::string& c : chaves)
        if (std::find(comXml.begin(), comXml.end(), c) == comXml.end())
            AdicionaLinhaResultado("A chave " + c + " não possui XML armazenado para gerar a DANFE/DACTE.", ui::clRed);
    if (n > 1 && exportados > 0) {
        arquivo.Fecha();
        AdicionaLinhaResultado("Arquivo gerado: " + arquivo.nome, ui::clBlue);
        if (exportados == n)
            ui::MessageDlg("Danfe/Dactes(s) exportado(s) com sucesso!", ui::MsgDlgType::mtInformation, ui::mbOK);
    }
}

void TF_Nota_Entrada_Novo::btnExportarXMLClick(ui::Component*) { AbreExportacaoXml(*this); }

}  // namespace korva
