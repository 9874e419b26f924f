// The CT-e documents dispatcher and the receipt options dialog of the
// e-document screens.
//
// A CT-e's contract and declarations come from stored document models whose
// queries read the CT-e under key 17: the dispatcher writes each CT-e there
// before its models run, so every CT-e gets documents of its own. The
// models' stored statements run only as one SELECT, as on the template
// screen; a file name from a model never chooses the folder.
#include "printing/U_eDocImpressaoDocumentos.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/report/template.h"
#include "platform/report/wordmerge.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "printing/U_ModeloDocumento.h"

namespace korva {

TF_eDocImpressaoDocumentos* F_eDocImpressaoDocumentos = nullptr;

namespace {

const char* const kAdvertenciaCte = ".:: Advertência ::.";
const char* const kAvisoCte = ".:: Aviso ::.";
const char* const kSemSoftware =
    "Não existe nenhum Software necessário para visualizar o documento!\r"
    "Verifique a instalação do Microsoft Office ou OpenOffice";

// A model is visible to the users of the groups of its folder, by exact name.
const char* const kModeloVisivel =
    "EXISTS (SELECT 1 FROM KORVA.GRUPO_DOCUMENTO_PASTA PA"
    " JOIN KORVA.GRUPO_DOCUMENTO_USUARIO GU ON GU.ID_GRUPO_DOCUMENTO = PA.ID_GRUPO_DOCUMENTO"
    " WHERE PA.ID_GRUPO_DOCUMENTO_PASTA = M.ID_GRUPO_DOCUMENTO_PASTA AND GU.USUARIO = TRIM(USER))";
// The subcontracted carrier is none of the group's own companies.
const char* const kSubcontratadoDeFora =
    "NOT EXISTS (SELECT 1 FROM KORVA_VEN.ENTIDADE EN"
    " JOIN KORVA_VEN.TRANSPORTADORA TR ON TR.ID_ENTIDADE = EN.ID_ENTIDADE"
    " JOIN KORVA_FIS.EMPRESA EM ON EM.CGC = EN.CPF_CNPJ"
    " WHERE EN.CODIGO_ENTIDADE = C.SUBCONTRATADO_ID_ENTIDADE)";
const char* const kCteSelecionado = "C.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 16)";

std::string ComandoDocumentos() {
    const std::string colunasCte = "C.ID_CTE, C.SITUACAO, C.FORMA_EMISSAO, C.NUMERO_DOCUMENTO";
    return std::string("SELECT * FROM (\n") +
           // The service contract of a subcontracted trip.
           "SELECT M.ID_MODELO_DOCUMENTO, 'CO' TIPO, M.NOME_ARQUIVO || '-' || C.ID_CTE NOME_ARQUIVO, M.MODELO,"
           " M.TIPO TIPO_DOCUMENTO, " + colunasCte +
           " FROM KORVA_FIS.CTE C"
           " JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE = C.ID_CTE"
           " JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM"
           " JOIN KORVA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
           " JOIN KORVA.MODELO_DOCUMENTO M ON M.ID_MODELO_DOCUMENTO = P.ID_MODELO_DOCUMENTO_CONTRATO"
           " WHERE " + kCteSelecionado + " AND V.SUBCONTRATACAO = 1 AND C.TIPO_CTE IN (0, 3)"
           " AND " + kModeloVisivel + " AND " + kSubcontratadoDeFora +
           "\nUNION ALL\n"
           // The declarations listed for the entity that pays the freight.
           "SELECT M.ID_MODELO_DOCUMENTO, 'DE' TIPO, M.NOME_ARQUIVO || '-' || C.ID_CTE NOME_ARQUIVO, M.MODELO,"
           " M.TIPO TIPO_DOCUMENTO, " + colunasCte +
           " FROM KORVA_FIS.CTE C"
           " JOIN KORVA_VEN.DOCUMENTOS_TRANSPORTADORA D ON D.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
           " AND D.ID_ENTIDADE = DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_ID_ENTIDADE, 1, C.EXPEDIDOR_ID_ENTIDADE,"
           " 2, C.RECEBEDOR_ID_ENTIDADE, 3, C.DESTINATARIO_ID_ENTIDADE, 4, C.TOMADOR_ID_ENTIDADE)"
           " JOIN KORVA.MODELO_DOCUMENTO M ON M.ID_MODELO_DOCUMENTO = D.ID_MODELO_DOCUMENTO"
           " WHERE " + kCteSelecionado + " AND C.TIPO_CTE IN (0, 3)"
           " AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.CTE S WHERE S.ID_CTE_SUBSTITUIDO = C.ID_CTE)"
           " AND " + kModeloVisivel +
           "\nUNION ALL\n"
           // The calling screen's freight letters and trip fuelling.
           "SELECT 0 ID_MODELO_DOCUMENTO, 'CA' TIPO, NULL NOME_ARQUIVO, NULL MODELO, NULL TIPO_DOCUMENTO, " +
           colunasCte +
           " FROM KORVA_FIS.CTE C JOIN KORVA_FIS.CTE_CARTA_FRETE F ON F.ID_CTE = C.ID_CTE"
           " WHERE " + kCteSelecionado + " AND C.TIPO_CTE IN (0, 3) AND " + kSubcontratadoDeFora +
           "\nUNION ALL\n"
           "SELECT 0 ID_MODELO_DOCUMENTO, 'AB' TIPO, NULL NOME_ARQUIVO, NULL MODELO, NULL TIPO_DOCUMENTO, " +
           colunasCte +
           " FROM KORVA_FIS.CTE C JOIN KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO A ON A.ID_CTE_VIAGEM = C.ID_CTE_VIAGEM"
           " WHERE " + kCteSelecionado +
           "\n) ORDER BY ID_CTE, TIPO";
}

std::unique_ptr<db::Query> AbreCte(const std::string& sql, const Binds& binds = {}) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.Add(sql);
    LigaBinds(q->Params, binds);
    q->Open();
    return q;
}

std::string BytesTextoCte(const rtl::Bytes& b) { return std::string(b.begin(), b.end()); }

std::string EditorDoModelo(const std::string& modelo) {
    switch (report::DetectWordFormat(modelo)) {
        case report::WordFormat::Docx: return "WORD";
        case report::WordFormat::Odt: return "OPENOFFICE";
        default: return "NENHUM";
    }
}

}  // namespace

// One row of the list, as read before anything is produced.
struct TF_eDocImpressaoDocumentos::Linha {
    double modelo = 0;
    std::string tipo;
    std::string nomeArquivo;
    std::string arquivoModelo;
    std::string tipoDocumento;
    double cte = 0;
};

TF_eDocImpressaoDocumentos::TF_eDocImpressaoDocumentos(ui::Component* owner) : TF_Print_Form5(owner) {
    Name = "F_eDocImpressaoDocumentos";
    Caption = "Impressão de Documentos";
    Width = 330;
    Height = 200;
    Position = ui::FormPosition::poScreenCenter;
    using namespace desenho;
    gbDocumentos = Grupo(this, this, "gbDocumentos", "Documentos", ui::Align::alClient, 0);
    chkContrato = Cria<ui::CheckBox>(this, gbDocumentos, "chkContrato", 16, 22, 200, 17);
    chkContrato->Caption = "Contrato Prestação Serviço";
    chkDeclaracao = Cria<ui::CheckBox>(this, gbDocumentos, "chkDeclaracao", 16, 44, 200, 17);
    chkDeclaracao->Caption = "Declaração";
    chkCartaFrete = Cria<ui::CheckBox>(this, gbDocumentos, "chkCartaFrete", 16, 66, 200, 17);
    chkCartaFrete->Caption = "Carta Frete";
    chkAbastecimento = Cria<ui::CheckBox>(this, gbDocumentos, "chkAbastecimento", 16, 88, 200, 17);
    chkAbastecimento->Caption = "Abastecimento Viagem";

    ppQ_Reports = std::make_unique<db::Query>("Data_Base");
    ppQ_Reports->SQL.Add(ComandoDocumentos());
    pp_Reports = std::make_unique<db::DataSource>();
    pp_Reports->SetDataSet(ppQ_Reports.get());

    // Visualiza and Imprime run the same command; the guard passes on which.
    B_Imprime->OnClick = [this](ui::Component* s) { B_VisualizaClick(s); };
    OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
}

TF_eDocImpressaoDocumentos::~TF_eDocImpressaoDocumentos() {
    CurrentReport.reset();
    pipelines_.clear();
    fontes_.clear();
    consultas_.clear();
    if (F_eDocImpressaoDocumentos == this) F_eDocImpressaoDocumentos = nullptr;
}

void TF_eDocImpressaoDocumentos::FormCreate(ui::Component* Sender) {
    TF_Print_Form5::FormCreate(Sender);
    DiretorioTemp = rtl::TempFolder();
}

void TF_eDocImpressaoDocumentos::FormDestroy(ui::Component*) {}

void TF_eDocImpressaoDocumentos::FormShow(ui::Component* Sender) {
    TF_Print_Form5::FormShow(Sender);
    ppQ_Reports->Close();
    ppQ_Reports->Open();
    struct Caixa {
        const char* tipo;
        ui::CheckBox* caixa;
    };
    const Caixa caixas[] = {{"CO", chkContrato}, {"DE", chkDeclaracao}, {"CA", chkCartaFrete}, {"AB", chkAbastecimento}};
    for (const Caixa& c : caixas) {
        c.caixa->Checked = false;
        c.caixa->Enabled = false;
    }
    for (ppQ_Reports->First(); !ppQ_Reports->Eof(); ppQ_Reports->Next()) {
        const std::string tipo = Texto(ppQ_Reports->FieldByName("TIPO"));
        for (const Caixa& c : caixas)
            if (tipo == c.tipo) {
                c.caixa->Enabled = true;
                c.caixa->Checked = true;
            }
    }
    ppQ_Reports->First();
    // The merge of DOCX and ODT models is part of the library: a word
    // processor is always at hand; a model in another format is refused
    // when its row comes.
    Software = "WORD";
}

IDocumentosViagem* TF_eDocImpressaoDocumentos::TelaChamadora() const {
    return dynamic_cast<IDocumentosViagem*>(Owner());
}

void TF_eDocImpressaoDocumentos::B_VisualizaClick(ui::Component* Sender) {
    Executa(Sender == B_Imprime || Sender == Imprime1);
}

void TF_eDocImpressaoDocumentos::Executa(bool imprime) {
    if (!chkContrato->Checked() && !chkDeclaracao->Checked() && !chkCartaFrete->Checked() &&
        !chkAbastecimento->Checked()) {
        ui::MessageDlg("É Necessário Informar um Tipo de Documento!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    // Every row is read first: an unauthorised CT-e issued in normal mode
    // stops the run before anything is produced.
    std::vector<Linha> linhas;
    for (ppQ_Reports->First(); !ppQ_Reports->Eof(); ppQ_Reports->Next()) {
        const std::string situacao = Texto(ppQ_Reports->FieldByName("SITUACAO"));
        if (situacao != "A" && Numero(ppQ_Reports->FieldByName("FORMA_EMISSAO")) == 1) {
            ui::MessageDlg("O CT-e " + Texto(ppQ_Reports->FieldByName("NUMERO_DOCUMENTO")) +
                               " Não esta com situação Autorizada! Por favor Verifique.",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            return;
        }
        Linha l;
        l.modelo = Numero(ppQ_Reports->FieldByName("ID_MODELO_DOCUMENTO"));
        l.tipo = Texto(ppQ_Reports->FieldByName("TIPO"));
        l.nomeArquivo = Texto(ppQ_Reports->FieldByName("NOME_ARQUIVO"));
        l.cte = Numero(ppQ_Reports->FieldByName("ID_CTE"));
        linhas.push_back(std::move(l));
    }

    if (chkContrato->Checked() || chkDeclaracao->Checked()) {
        cont = 0;
        DocumentosGerados.clear();
        for (size_t i = 0; i < linhas.size(); ++i) {
            Linha& linha = linhas[i];
            const bool produz = (linha.tipo == "CO" && chkContrato->Checked()) ||
                                (linha.tipo == "DE" && chkDeclaracao->Checked());
            if (!produz) continue;
            rtl::ScopeExit libera([this, &linha] { LiberaConsultas(linha.modelo); });
            try {
                LimpaClausulaIn(17);
                InsereClausulaIn(17, rtl::Variant(static_cast<int>(linha.cte)));
                ++cont;
                // The model as it is now, not as it was when the list opened.
                auto m = AbreCte("SELECT TIPO, MODELO FROM KORVA.MODELO_DOCUMENTO WHERE ID_MODELO_DOCUMENTO = :M",
                                 {{"M", rtl::Variant(linha.modelo)}});
                if (m->Eof()) throw rtl::Exception("modelo não encontrado");
                linha.tipoDocumento = Texto(m->FieldByName("TIPO"));
                linha.arquivoModelo = BytesTextoCte(m->FieldByName("MODELO").AsBytes());
            } catch (const rtl::EAbort&) {
                throw;
            } catch (const std::exception&) {
                // A row whose model cannot be read is skipped rather than run
                // with another row's model type.
                ui::MessageDlgCaption(kAdvertenciaCte, "Problemas ao buscar o modelo. Verifique o cadastro de modelos!",
                                      ui::MsgDlgType::mtError, ui::mbOK);
                continue;
            }
            if (linha.tipoDocumento == "R") RotaRelatorio(linha, imprime);
            else RotaDocumento(linha, imprime);
        }
        // A preview shows every document produced at the end of the run.
        if (!imprime)
            for (const std::string& d : DocumentosGerados) AbreArquivo(d);
    }

    if (IDocumentosViagem* tela = TelaChamadora()) {
        if (chkCartaFrete->Checked()) tela->imprimeCartaFrete(imprime);
        if (chkAbastecimento->Checked()) tela->previewAbastecimentoViagem(imprime);
    }
    ui::MessageDlgCaption(kAvisoCte, "Processo Concluído!", ui::MsgDlgType::mtInformation, ui::mbOK);
}

// ---- the model's queries

void TF_eDocImpressaoDocumentos::CriaConsultas(const std::string& modo, double modelo) {
    auto q = AbreCte(
        "SELECT Q.NOME, Q.COMANDO_SQL, M.NOME MASTER FROM KORVA.MODELO_DOCUMENTO_QUERY Q"
        " LEFT JOIN KORVA.MODELO_DOCUMENTO_QUERY M ON M.ID_MODELO_DOCUMENTO_QUERY = Q.ID_QUERY_MASTER"
        " WHERE Q.ID_MODELO_DOCUMENTO = :MODELO AND NVL(Q.PESQUISA, 0) = 0"
        " ORDER BY NVL(Q.ID_QUERY_MASTER, 0), Q.ID_MODELO_DOCUMENTO_QUERY",
        {{"MODELO", rtl::Variant(modelo)}});
    std::vector<std::pair<std::string, std::string>> mestres;  // query, its master
    for (; !q->Eof(); q->Next()) {
        const std::string nome = TextoAparado(q->FieldByName("NOME"));
        const std::string mestre = TextoAparado(q->FieldByName("MASTER"));
        const std::string sql = Texto(q->FieldByName("COMANDO_SQL"));
        if (!modelo::ApenasConsulta(sql)) {
            ui::MessageDlgCaption(kAdvertenciaCte,
                                  "O comando SQL \"" + nome +
                                      "\" do modelo não é uma consulta (SELECT) e não será executado.\r\n"
                                      "Verifique o cadastro de modelos!",
                                  ui::MsgDlgType::mtError, ui::mbOK);
            rtl::Abort();
        }
        auto consulta = std::make_unique<db::Query>("data_base");
        consulta->SQL.Add(sql);
        if (!mestre.empty()) {
            // Its parameters come from the fields of the master's current row.
            auto it = fontes_.find("RBds_" + mestre);
            if (it != fontes_.end()) consulta->SetDataSource(it->second.get());
        }
        auto fonte = std::make_unique<db::DataSource>();
        fonte->SetDataSet(consulta.get());
        if (modo == "R") pipelines_["RBpp_" + nome] = std::make_unique<report::DatasetSource>(*consulta);
        fontes_["RBds_" + nome] = std::move(fonte);
        mestres.emplace_back(nome, mestre);
        consultas_["RBspd_" + nome] = std::move(consulta);
    }
    // A master-level query brings its details along as it moves.
    for (const auto& [nome, mestre] : mestres) {
        if (!mestre.empty()) continue;
        std::vector<std::string> detalhes;
        for (const auto& [n, m] : mestres)
            if (rtl::SameText(m, nome)) detalhes.push_back(n);
        consultas_["RBspd_" + nome]->AfterScroll = [this, detalhes](db::Dataset&) {
            for (const std::string& d : detalhes) {
                try {
                    db::Query* q = Consulta("RBspd_" + d);
                    if (!q) continue;
                    if (!q->Active()) q->Open();
                    q->Refresh();
                } catch (const rtl::EAbort&) {
                    throw;
                } catch (const std::exception&) {
                }
            }
        };
    }
}

void TF_eDocImpressaoDocumentos::LiberaConsultas(double) {
    if (CurrentReport) {
        CurrentReport->DataSet = nullptr;
        for (const auto& b : CurrentReport->Bands()) {
            b->DataSet = nullptr;
            for (const auto& e : b->Elements())
                if (auto* t = dynamic_cast<report::DBText*>(e.get())) t->Source = nullptr;
        }
    }
    pipelines_.clear();
    // Details first: they point at their masters' data sources.
    for (auto& [nome, q] : consultas_) q->SetDataSource(nullptr);
    fontes_.clear();
    consultas_.clear();
}

db::Query* TF_eDocImpressaoDocumentos::Consulta(const std::string& nome) const {
    auto it = consultas_.find(nome);
    return it == consultas_.end() ? nullptr : it->second.get();
}

bool TF_eDocImpressaoDocumentos::ExisteComponente(const std::string& nome) const {
    return consultas_.count(nome) || fontes_.count(nome) || pipelines_.count(nome);
}

void TF_eDocImpressaoDocumentos::NovoRelatorio() { CurrentReport = std::make_unique<TppReport>(); }

// ---- the report route

void TF_eDocImpressaoDocumentos::RotaRelatorio(const Linha& linha, bool imprime) {
    LiberaConsultas(linha.modelo);
    NovoRelatorio();
    auto m = AbreCte("SELECT DESCRICAO, MODELO FROM KORVA.MODELO_DOCUMENTO WHERE ID_MODELO_DOCUMENTO = :M",
                     {{"M", rtl::Variant(linha.modelo)}});
    CriaConsultas("R", linha.modelo);
    CurrentReport->Title = Texto(m->FieldByName("DESCRICAO"));
    try {
        report::LoadTemplate(*CurrentReport, BytesTextoCte(m->FieldByName("MODELO").AsBytes()),
                             [this](const std::string& nome) -> report::RowSource* {
                                 for (auto& [chave, p] : pipelines_)
                                     if (rtl::SameText(chave, "RBpp_" + nome) || rtl::SameText(chave, nome))
                                         return p.get();
                                 return nullptr;
                             });
    } catch (const report::EReportError& e) {
        ui::MessageDlgCaption(kAdvertenciaCte, e.what(), ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    for (auto& [nome, consulta] : consultas_)
        if (!consulta->GetDataSource()) consulta->Open();
    for (auto& [nome, consulta] : consultas_)
        if (consulta->GetDataSource() && !consulta->Active()) consulta->Open();
    if (!imprime) {
        auto* preview = new TF_Preview(this);
        rtl::ScopeExit libera([preview] { delete preview; });
        preview->Execute(CurrentReport.get());
        UltimoRelatorio = std::make_unique<report::Document>(preview->GetDocument());
        return;
    }
    if (!PrintDialog1->Execute()) return;
    UltimoRelatorio = std::make_unique<report::Document>(CurrentReport->Prepare());
    report::PrintOptions opcoes;
    opcoes.queue = PrintDialog1->Printer();
    opcoes.copies = std::max(1, PrintDialog1->Copies());
    opcoes.jobName = CurrentReport->Title;
    report::PrintDocument(*UltimoRelatorio, opcoes);
}

// ---- the document route

void TF_eDocImpressaoDocumentos::RotaDocumento(const Linha& linha, bool imprime) {
    const std::string editor = EditorDoModelo(linha.arquivoModelo);
    if (Software == "NENHUM" || editor == "NENHUM") {
        ui::MessageDlgCaption(kAdvertenciaCte, kSemSoftware, ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    std::string semConversor;
    if (imprime && !modelo::ConversorImpressaoDisponivel(semConversor)) {
        ui::MessageDlgCaption(kAdvertenciaCte, semConversor, ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    std::vector<std::string> copias;
    try {
        LiberaConsultas(linha.modelo);
        CriaConsultas("D", linha.modelo);
        auto mestres = AbreCte(
            "SELECT NOME FROM KORVA.MODELO_DOCUMENTO_QUERY WHERE ID_MODELO_DOCUMENTO = :MODELO"
            " AND NVL(PESQUISA, 0) = 0 AND NVL(ID_QUERY_MASTER, 0) = 0 ORDER BY ID_MODELO_DOCUMENTO_QUERY",
            {{"MODELO", rtl::Variant(linha.modelo)}});
        // Only the file's own name: the stored name never chooses the folder.
        std::string nome = linha.nomeArquivo;
        std::replace(nome.begin(), nome.end(), '\\', '/');
        nome = rtl::ExtractFileName(nome);
        if (nome.empty() || nome == "." || nome == "..") nome = "documento";
        const std::string extensao = editor == "WORD" ? ".docx" : ".odt";
        if (rtl::SameText(rtl::ExtractFileExt(nome), extensao)) nome = rtl::ChangeFileExt(nome, "");
        const std::string pasta = DiretorioTemp.empty() ? rtl::TempFolder() : DiretorioTemp;
        // Every record of a master-level query is a document of its own:
        // the second and later ones of the CT-e are numbered.
        int registro = 0;
        for (; !mestres->Eof(); mestres->Next()) {
            db::Query* q = Consulta("RBspd_" + TextoAparado(mestres->FieldByName("NOME")));
            if (!q) continue;
            q->Close();
            q->Open();
            for (q->First(); !q->Eof(); q->Next()) {
                std::map<std::string, std::string> valores;
                for (int i = 0; i < q->FieldCount(); ++i)
                    valores[rtl::UpperCase(q->Fields(i).FieldName())] = modelo::TextoCampo(q->Fields(i));
                ++registro;
                const std::string arquivo = rtl::SafeJoin(
                    pasta, nome + (registro > 1 ? "-" + std::to_string(registro) : std::string()) + extensao);
                const std::string conteudo = report::MergeWordDocument(linha.arquivoModelo, valores);
                std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
                out.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
                if (!out) throw rtl::Exception("Não foi possível gravar o documento " + arquivo);
                copias.push_back(arquivo);
            }
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (editor == "WORD")
            ui::MessageDlgCaption(kAdvertenciaCte, e.what(), ui::MsgDlgType::mtWarning, ui::mbOK);
        else
            ui::MessageDlgCaption(kAdvertenciaCte, "Não foi possível acessar o modelo do OpenOffice.",
                                  ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    for (const std::string& c : copias) {
        DocumentosGerados.push_back(c);
        if (imprime) ImprimeDocumento(c);
    }
}

// Sent to the current printer without a dialog, as the PDF of the
// configured converter or of the office suite; then the queue is waited for. A failing
// print is passed over: the next document follows.
void TF_eDocImpressaoDocumentos::ImprimeDocumento(const std::string& arquivo) {
    try {
        const std::string fila = modelo::ArquivoParaImpressao(arquivo);
        report::PrintOptions opcoes;
        opcoes.queue = report::CurrentPrinter();
        opcoes.copies = 1;
        opcoes.jobName = rtl::ExtractFileName(arquivo);
        report::PrintFile(fila, opcoes);
        rtl::Sleep(500);
        const int64_t inicio = rtl::MonotonicMs();
        while (report::QueueJobs(opcoes.queue) >= 1 && rtl::MonotonicMs() - inicio < kEsperaFilaMs) rtl::Sleep(500);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------------------
// The receipt options

TF_eDoc_Impressao_Comprovantes::TF_eDoc_Impressao_Comprovantes(ui::Component* owner) : TF_Print_Form5(owner) {
    Name = "F_eDoc_Impressao_Comprovantes";
    Caption = "Impressão Comprovantes";
    Width = 300;
    Height = 200;
    Position = ui::FormPosition::poScreenCenter;
    B_Imprime->Caption = "Im&prime";
    using namespace desenho;
    gbComprovantes = Grupo(this, this, "gbComprovantes", "Comprovantes", ui::Align::alClient, 0);
    cbxComprovanteEntrega = Cria<ui::CheckBox>(this, gbComprovantes, "cbxComprovanteEntrega", 16, 22, 200, 17);
    cbxComprovanteEntrega->Caption = "Comprovante de Entrega";
    cbxComprovanteEntrega->Checked = true;
    cbxRelacaoCanhotos = Cria<ui::CheckBox>(this, gbComprovantes, "cbxRelacaoCanhotos", 16, 44, 200, 17);
    cbxRelacaoCanhotos->Caption = "Relação de Canhotos";
    cbxRelacaoCanhotos->Checked = true;
    cbxControleCanhoto = Cria<ui::CheckBox>(this, gbComprovantes, "cbxControleCanhoto", 16, 66, 200, 17);
    cbxControleCanhoto->Caption = "Controle de Canhotos";
    cbxRomaneioExpedicao = Cria<ui::CheckBox>(this, gbComprovantes, "cbxRomaneioExpedicao", 16, 88, 200, 17);
    cbxRomaneioExpedicao->Caption = "Romaneio por Expedição";
}

void TF_eDoc_Impressao_Comprovantes::FormShow(ui::Component* Sender) {
    TF_Print_Form5::FormShow(Sender);
    // The run ends as cancelled unless Visualiza or Imprime closes it: the
    // modal result is left unset here, since one set while showing would
    // end the run at once.
    vVisualiza = false;
}

void TF_eDoc_Impressao_Comprovantes::B_VisualizaClick(ui::Component*) {
    if (!cbxComprovanteEntrega->Checked() && !cbxRelacaoCanhotos->Checked() && !cbxControleCanhoto->Checked() &&
        !cbxRomaneioExpedicao->Checked()) {
        ui::MessageDlg("Não foi selecionado uma opção para impressão!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    vVisualiza = true;
    ModalResult = ui::mrOk;
}

// The delivery-stub control and the loading report are preview-only.
void TF_eDoc_Impressao_Comprovantes::B_ImprimeClick(ui::Component*) {
    if (!cbxComprovanteEntrega->Checked() && !cbxRelacaoCanhotos->Checked()) {
        ui::MessageDlg("Não foi selecionado uma opção para impressão!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    vVisualiza = false;
    ModalResult = ui::mrOk;
}

void TF_eDoc_Impressao_Comprovantes::B_SairClick(ui::Component*) { ModalResult = ui::mrCancel; }

}  // namespace korva
