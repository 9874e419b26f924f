// The XML source dialog (U_Dados_XML_Novo.h).
#include "xmlimport/U_Dados_XML_Novo.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/ini.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/xml/xml.h"

namespace fs = std::filesystem;

namespace korva {

TF_Dados_XML_Novo* F_Dados_XML_Novo = nullptr;

namespace {

const char* const kSecaoPreferencias = "NotaEntradaImportacaoXML";

const char* const kNaoEncontrada =
    "Nota Fiscal não encontrada! \r\n"
    "Por favor, verifique estes passos:\r\n"
    "\r\n"
    "1) Integridade do XML ( Pode estar corrompido).\r\n"
    "2) Está salvo em formato ANSI.\r\n"
    "Caso afirmativo siga os seguintes passos:\r\n"
    "1) Descarte o XML enviado pelo fornecedor.\r\n"
    "2) Efetue o download do XML no site da receita federal utilizando a chave de acesso da nota e o Certificado "
    "Digital.\r\n"
    "3) Salve em formato ANSI.\r\n"
    "4) Importe novamente na pasta do edoc.\r\n"
    "5) Tente novamente.";

// The settings ImportaXML requires, in the order it checks them.
struct Exigido {
    const char* coluna;
    const char* mensagem;
};
const Exigido kExigidos[] = {
    {"XML_HOST", "Atenção! Host não configurado!"},     {"XML_PORTA", "Atenção! Porta não configurada!"},
    {"XML_GRUPO", "Atenção! Grupo não configurado!"},   {"XML_USUARIO", "Atenção! Usuario não configurado!"},
    {"XML_SENHA", "Atenção! Senha não configurada!"},   {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"},
};

bool Ligado(const char* setting) {
    const char* v = std::getenv(setting);
    return v && std::string(v) == "1";
}

std::string Campo(db::Dataset& q, const char* nome) {
    db::Field& f = q.FieldByName(nome);
    return f.IsNull() ? std::string() : rtl::Trim(f.AsString());
}

std::string LePreferencia(const std::string& chave) {
    try {
        if (!rtl::FileExists(ArquivoPreferenciasUsuario())) return {};
        rtl::TIniFile ini(ArquivoPreferenciasUsuario());
        return ini.ReadString(kSecaoPreferencias, chave, "");
    } catch (const std::exception&) {
        // A preference that cannot be read is an empty one.
        return {};
    }
}

void GravaPreferencia(const std::string& chave, const std::string& valor) {
    fs::create_directories(fs::path(ArquivoPreferenciasUsuario()).parent_path());
    rtl::TIniFile ini(ArquivoPreferenciasUsuario());
    ini.WriteString(kSecaoPreferencias, chave, valor);
}

std::string ComExtensao(const std::string& nome) {
    return rtl::ExtractFileExt(nome).empty() ? nome + ".xml" : nome;
}

bool ChaveNFeValida(const std::string& chave) { return chave.size() == 44 && rtl::OnlyDigits(chave) == chave; }

// The document's recipient, for a screen that does not read it.
std::string DestinatarioDoDocumento(const std::string& texto) {
    try {
        xml::Document d = xml::Document::Parse(texto);
        xml::Namespaces ns = {{"n", xml::kNFeNamespace}};
        std::string cnpj = d.Value("//n:infNFe/n:dest/n:CNPJ", ns);
        return cnpj.empty() ? d.Value("//n:infNFe/n:dest/n:CPF", ns) : cnpj;
    } catch (const std::exception&) {
        return {};
    }
}

// The mapping screen the dialog created, of whichever layout, freed when
// the import leaves by any path.
struct TelaMapeamento {
    TelaImportacaoXml* tela = nullptr;
    ~TelaMapeamento() {
        if (tela) tela->Formulario().Free();
    }
};

[[maybe_unused]] const bool registrado = (RegistraDialogoDadosXml([](ui::Component* owner) -> ui::Form* {
                                              return ui::Create<TF_Dados_XML_Novo>(owner);
                                          }),
                                          true);

}  // namespace


std::string& ArquivoPreferenciasUsuario() {
    static std::string arquivo = rtl::UserConfigFolder() + "preferencias.ini";
    return arquivo;
}

TF_Dados_XML_Novo::TF_Dados_XML_Novo(ui::Component* owner) : TF_Single_Form5(owner) {
    Name = "F_Dados_XML_Novo";
    Caption = "Dados XML";
    SetBounds(0, 0, 560, 280);
    Position = ui::FormPosition::poScreenCenter;

    B_Importa = CriaBotaoBarra(this, ToolBar1, "B_Importa", "&Importa", "Importar arquivo");
    Importa1 = PopupMenu3->AddItem("Importa1", "Importa", 0);
    // The command first, Sair last.
    B_Importa->Tag = 0;
    B_Sair->Tag = 1;

    Q_ParametrosEDoc = CriaConsulta(this, "Q_ParametrosEDoc");
    Q_ParametrosEDoc->SQL.SetText(
        "SELECT P.XML_USUARIO, P.XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_SENHA, P.EDOC_SERIE_SCAN,\n"
        "       P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, KORVA.SO_NUMERO(E.CGC) CNPJ,\n"
        "       P.IDENTIFICACAO_AMBIENTE_NFE, E.UF\n"
        "  FROM KORVA_NFE.PARAMETROS P\n"
        " INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_ParametrosEDoc->ParamByName("CODIGO_EMPRESA").DataType = db::FieldType::Float;
    Q_ConsultaNota = CriaConsulta(this, "Q_ConsultaNota");
    Q_ConsultaNota->SQL.SetText(
        "SELECT * FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND CHAVE_ACESSO_NFE = "
        ":CHAVE_ACESSO_NFE");
    Q_ConsultaNota->ParamByName("CODIGO_EMPRESA").DataType = db::FieldType::Float;
    Q_ConsultaNota->ParamByName("CHAVE_ACESSO_NFE").DataType = db::FieldType::String;
    Q_CNPJDestinatario = CriaConsulta(this, "Q_CNPJDestinatario");
    Q_CNPJDestinatario->SQL.SetText("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_CNPJDestinatario->ParamByName("CODIGO_EMPRESA").DataType = db::FieldType::Float;

    auto rotulo = [this](const char* nome, const char* texto, int x, int y) {
        auto* l = new ui::Label(this);
        l->Parent = this;
        l->Name = nome;
        l->Caption = texto;
        l->SetBounds(x, y, 200, 13);
        return l;
    };
    auto edit = [this](const char* nome, int x, int y, int w) {
        auto* e = new ui::Edit(this);
        e->Parent = this;
        e->Name = nome;
        e->SetBounds(x, y, w, 21);
        return e;
    };
    auto botao = [this](const char* nome, int x, int y) {
        auto* b = new ui::Button(this);
        b->Parent = this;
        b->Name = nome;
        b->Caption = "...";
        b->SetBounds(x, y, 24, 21);
        return b;
    };

    auto grupo = [this](const char* nome, const char* texto, int x, const char* a, const char* b) {
        auto* g = new ui::RadioGroup(this);
        g->Parent = this;
        g->Name = nome;
        g->Caption = texto;
        g->SetBounds(x, 44, 170, 52);
        g->Columns = 2;
        g->Items.Add(a);
        g->Items.Add(b);
        g->ItemIndex = 0;
        return g;
    };
    RGPTIPO = grupo("RGPTIPO", "Tipo Documento", 8, "NFe", "CTe");
    RGTipoImportacao = grupo("RGTipoImportacao", "Tipo Importação", 186, "Arquivo", "Pasta");
    RGTipoImportacao->Enabled = false;

    lblComando = rotulo("lblComando", "Chave de Acesso", 8, 104);
    edt_ChaveAcesso = edit("edt_ChaveAcesso", 8, 120, 500);
    edt_ChaveAcesso->MaxLength = 44;
    b_arquivo = botao("b_arquivo", 512, 120);
    b_arquivo->Visible = false;
    btnImportacaoPasta = botao("btnImportacaoPasta", 512, 120);
    btnImportacaoPasta->Visible = false;
    lblChaveAcesso = rotulo("lblChaveAcesso", "Chave de Acesso", 8, 148);
    edtChaveAcesso = edit("edtChaveAcesso", 8, 164, 500);
    edtChaveAcesso->MaxLength = 44;
    lblCaminhoBackup = rotulo("lblCaminhoBackup", "Mover para", 8, 192);
    edtCaminhoBackup = edit("edtCaminhoBackup", 8, 208, 500);
    btnCaminhoBackup = botao("btnCaminhoBackup", 512, 208);
    MostraPasta(false);

    OpenDialog1 = new ui::OpenDialog(this);
    OpenDialog1->Name = "OpenDialog1";
    OpenDialog1->Filter = "xml|*.xml";

    IdHTTP1 = std::make_unique<net::HttpClient>();

    B_Importa->OnClick = [this](ui::Component* s) { B_ImportaClick(s); };
    Importa1->OnClick = [this](ui::Component* s) { B_ImportaClick(s); };
    RGPTIPO->OnClick = [this](ui::Component* s) { RGPTIPOClick(s); };
    RGTipoImportacao->OnClick = [this](ui::Component* s) { RGTipoImportacaoClick(s); };
    b_arquivo->OnClick = [this](ui::Component* s) { b_arquivoClick(s); };
    btnImportacaoPasta->OnClick = [this](ui::Component* s) { btnImportacaoPastaClick(s); };
    btnCaminhoBackup->OnClick = [this](ui::Component* s) { btnCaminhoBackupClick(s); };
    edt_ChaveAcesso->OnExit = [this](ui::Component* s) { edt_ChaveAcessoExit(s); };
    edtChaveAcesso->OnExit = [this](ui::Component* s) { edt_ChaveAcessoExit(s); };
    edtCaminhoBackup->OnExit = [this](ui::Component* s) { edtCaminhoBackupExit(s); };
    edt_ChaveAcesso->SearchButton = b_arquivo;
    edtChaveAcesso->SearchButton = b_arquivo;
    edtCaminhoBackup->SearchButton = btnCaminhoBackup;
    OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { FormKeyDown(s, k, sh); };
    F_Dados_XML_Novo = this;
}

TF_Dados_XML_Novo::~TF_Dados_XML_Novo() {
    if (F_Dados_XML_Novo == this) F_Dados_XML_Novo = nullptr;
}

bool TF_Dados_XML_Novo::ModoCTe() const { return RGPTIPO->ItemIndex() == 1; }
bool TF_Dados_XML_Novo::ModoPasta() const { return ModoCTe() && RGTipoImportacao->ItemIndex() == 1; }

void TF_Dados_XML_Novo::MostraPasta(bool pasta) {
    lblChaveAcesso->Visible = pasta;
    edtChaveAcesso->Visible = pasta;
    lblCaminhoBackup->Visible = pasta;
    edtCaminhoBackup->Visible = pasta;
    btnCaminhoBackup->Visible = pasta;
    btnImportacaoPasta->Visible = pasta;
}

// ---------------------------------------------------------------- preparing and showing

void TF_Dados_XML_Novo::ImportaXML(ui::Component*, const rtl::Variant& Empresa) {
    Q_ParametrosEDoc->Close();
    Q_ParametrosEDoc->ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa.IsNullOrEmpty() ? 0 : Empresa.AsFloat());
    Q_ParametrosEDoc->Open();
    codEmpresa = Empresa;
    for (const Exigido& e : kExigidos)
        if (Q_ParametrosEDoc->IsEmpty() || Campo(*Q_ParametrosEDoc, e.coluna).empty()) throw rtl::Exception(e.mensagem);
    delimitador = Campo(*Q_ParametrosEDoc, "EDOC_DELIMITADOR");
    ambiente_ = Campo(*Q_ParametrosEDoc, "IDENTIFICACAO_AMBIENTE_NFE");
    grupo_ = Campo(*Q_ParametrosEDoc, "XML_GRUPO");
    cnpj_ = Campo(*Q_ParametrosEDoc, "CNPJ");

    // A host without a scheme is reached over TLS; plain http carries the
    // password in clear, so only a deployment that allows it gets it.
    const std::string host = Campo(*Q_ParametrosEDoc, "XML_HOST");
    const std::string porta = Campo(*Q_ParametrosEDoc, "XML_PORTA");
    if (rtl::StartsText("http://", host) && !Ligado("KORVA_EDOC_PERMITE_HTTP"))
        throw rtl::Exception("Atenção! O host do gerenciador de documentos eletrônicos está configurado sem TLS (" +
                             host + "). Configure-o com https:// ou permita http na instalação (KORVA_EDOC_PERMITE_HTTP).");
    ServerURL = rtl::StartsText("http", host) ? host + ":" + porta : "https://" + host + ":" + porta;

    IdHTTP1 = std::make_unique<net::HttpClient>();
    IdHTTP1->Tls.CaBundleFile = CaBundleManagerEDoc();
    IdHTTP1->CustomHeaders = {{"encode", "true"}, {"cnpj", cnpj_}, {"grupo", grupo_}};
    IdHTTP1->SetBasicAuth(Campo(*Q_ParametrosEDoc, "XML_USUARIO"), Campo(*Q_ParametrosEDoc, "XML_SENHA"));

    RGPTIPO->ItemIndex = FNotaEntradaNovo ? 1 : 0;
    RGPTIPO->Enabled = !FNotaEntradaNovo;
    RGPTIPOClick(RGPTIPO);
    ShowModal();
}

void TF_Dados_XML_Novo::FormShow(ui::Component* Sender) {
    TF_Single_Form5::FormShow(Sender);
    OrdenaBotoesBarra(ToolBar1);
    if (edt_ChaveAcesso->Visible() && edt_ChaveAcesso->Enabled()) edt_ChaveAcesso->SetFocus();
    // Reading documents from files in place of the manager is for the
    // maker's developers: only an installation that enables it has it.
    vAtivaModoDesenvolvedor = Ligado("KORVA_XML_MODO_DESENVOLVEDOR");
}

void TF_Dados_XML_Novo::FormKeyDown(ui::Component*, ui::Word& Key, ui::ShiftState Shift) {
    if (Key != 'M' || (Shift & (ui::ssCtrl | ui::ssShift)) != (ui::ssCtrl | ui::ssShift)) return;
    if (!Ligado("KORVA_XML_MODO_DESENVOLVEDOR")) return;
    vAtivaModoDesenvolvedor = !vAtivaModoDesenvolvedor;
    Caption = vAtivaModoDesenvolvedor ? "Dados XML - Modo Desenvolvedor Ativado" : "Dados XML";
}

void TF_Dados_XML_Novo::RGPTIPOClick(ui::Component*) {
    if (!ModoCTe()) {
        lblComando->Caption = "Chave de Acesso";
        b_arquivo->Visible = false;
        RGTipoImportacao->Enabled = false;
        MostraPasta(false);
        edt_ChaveAcesso->MaxLength = 44;
        edt_ChaveAcesso->Text = "";
        edtChaveAcesso->Text = "";
        return;
    }
    lblComando->Caption = "Arquivo XML";
    RGTipoImportacao->Enabled = true;
    // A path is no key: no limit on its length.
    edt_ChaveAcesso->MaxLength = 0;
    if (ModoPasta()) {
        lblComando->Caption = "Caminho";
        MostraPasta(true);
        b_arquivo->Visible = false;
        edt_ChaveAcesso->Text = LePreferencia("caminho");
        edtCaminhoBackup->Text = LePreferencia("caminhoBackup");
    } else {
        MostraPasta(false);
        b_arquivo->Visible = true;
        edt_ChaveAcesso->Text = "";
    }
    edtChaveAcesso->Text = "";
}

void TF_Dados_XML_Novo::RGTipoImportacaoClick(ui::Component* Sender) {
    if (RGTipoImportacao->ItemIndex() == 1) {
        lblComando->Caption = "Caminho";
        edt_ChaveAcesso->MaxLength = 0;
        MostraPasta(true);
        b_arquivo->Visible = false;
        edt_ChaveAcesso->Text = LePreferencia("caminho");
        edtCaminhoBackup->Text = LePreferencia("caminhoBackup");
    } else {
        RGPTIPOClick(Sender);
        MostraPasta(false);
        b_arquivo->Visible = true;
        edt_ChaveAcesso->Text = "";
    }
    edtChaveAcesso->Text = "";
}

void TF_Dados_XML_Novo::b_arquivoClick(ui::Component*) {
    if (!OpenDialog1->Execute()) return;
    if (!ModoPasta()) edt_ChaveAcesso->Text = ComExtensao(OpenDialog1->FileName());
}

void TF_Dados_XML_Novo::btnImportacaoPastaClick(ui::Component*) {
    std::string pasta = LePreferencia("caminho");
    if (!ui::SelectDirectory("Selecione uma pasta", "", pasta)) return;
    edt_ChaveAcesso->Text = pasta;
    GravaPreferencia("caminho", pasta);
}

void TF_Dados_XML_Novo::btnCaminhoBackupClick(ui::Component*) {
    std::string pasta = LePreferencia("caminhoBackup");
    if (!ui::SelectDirectory("Selecione uma pasta", "", pasta)) return;
    edtCaminhoBackup->Text = pasta;
    GravaPreferencia("caminhoBackup", pasta);
}

void TF_Dados_XML_Novo::edt_ChaveAcessoExit(ui::Component*) {
    if (!ModoCTe() || rtl::Trim(edt_ChaveAcesso->Text()).empty()) return;
    if (!ModoPasta()) edt_ChaveAcesso->Text = ComExtensao(edt_ChaveAcesso->Text());
    GravaPreferencia("caminho", edt_ChaveAcesso->Text());
}

void TF_Dados_XML_Novo::edtCaminhoBackupExit(ui::Component*) {
    if (ModoCTe() && !rtl::Trim(edtCaminhoBackup->Text()).empty())
        GravaPreferencia("caminhoBackup", edtCaminhoBackup->Text());
}

// ---------------------------------------------------------------- import

std::string TF_Dados_XML_Novo::ObtemNFe(const std::string& chave) {
    std::string texto;
    if (vAtivaModoDesenvolvedor) {
        texto = rtl::ReadFileBytes(ComExtensao(chave));
    } else {
        const std::string url = ServerURL + "/ManagerAPIWeb/nfe/xml?ChaveNota=" + net::PercentEncode(chave) +
                                "&encode=true&grupo=" + net::PercentEncode(grupo_) + "&cnpj=" + net::PercentEncode(cnpj_);
        net::HttpResponse r = IdHTTP1->Get(url);
        r.EnsureSuccess();
        texto = r.Body;
    }
    texto = rtl::StringReplace(texto, "|", "", rtl::rfReplaceAll);
    const std::string maiusculo = rtl::UpperCase(texto);
    if (maiusculo.find("EXCEPTION") != std::string::npos) {
        if (maiusculo.find("ESPDMANNFEHANDLENOTFOUNDEXCEPTION") != std::string::npos) {
            ui::MessageDlg(kNaoEncontrada, ui::MsgDlgType::mtWarning, ui::mbOK);
            throw rtl::Exception(kNaoEncontrada);
        }
        // The manager's error: its text after the first two delimited parts.
        size_t p = delimitador.empty() ? std::string::npos : texto.find(delimitador);
        if (p != std::string::npos) p = texto.find(delimitador, p + delimitador.size());
        throw rtl::Exception(p == std::string::npos ? texto : texto.substr(p + delimitador.size()));
    }
    return texto;
}

std::string TF_Dados_XML_Novo::retornaVersao(const std::string& Texto, const std::string& Tipo) {
    if (rtl::SameText(Tipo, "CTE")) {
        xml::Document d = xml::Document::Parse(Texto);
        xml::Node raiz = d.Root();
        if (raiz.Name() == "cteProc") return raiz.Attribute("versao");
        xml::Node inf = d.SelectFirst("//c:infCte", {{"c", xml::kCTeNamespace}});
        return inf ? inf.Attribute("versao") : raiz.Attribute("versao");
    }
    std::string versao;
    if (Texto.find("versao=\"2.00\"") != std::string::npos) return "2.00";
    if (Texto.find("versao=\"3.10\"") != std::string::npos) versao = "3.10";
    if (Texto.find("versao=\"4.00\"") != std::string::npos) versao = "4.00";
    return versao;
}

void TF_Dados_XML_Novo::B_ImportaClick(ui::Component*) {
    const bool cte = ModoCTe(), pasta = ModoPasta();
    std::string caminho = rtl::Trim(edt_ChaveAcesso->Text());
    auto aviso = [](const std::string& texto) { ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK); };
    if (caminho.empty()) {
        aviso(!cte    ? "É necessário informar uma chave de acesso! Por favor Verifique!"
              : pasta ? "É necessário informar o caminho! Por favor Verifique!"
                      : "É necessário informar um arquivo XML CTe válido! Por favor Verifique!");
        return;
    }
    const std::string chaveProcurada = rtl::Trim(edtChaveAcesso->Text());
    if (pasta) {
        if (rtl::Trim(edtCaminhoBackup->Text()).empty()) {
            aviso("É necessário informar o caminho de backup dos arquivos! Por favor Verifique!");
            if (edtCaminhoBackup->Visible()) edtCaminhoBackup->SetFocus();
            return;
        }
        if (chaveProcurada.empty()) return aviso("É necessário informar a chave a ser localizada! Por favor Verifique!");
        if (chaveProcurada.size() != 44) return aviso("Informe uma chave válida! Por favor Verifique!");
    } else if (cte) {
        caminho = ComExtensao(caminho);
        if (!rtl::FileExists(caminho)) {
            ui::MessageDlg("Arquivo Inexistente !", ui::MsgDlgType::mtError, ui::mbOK);
            edt_ChaveAcesso->SetFocus();
            return;
        }
    } else if (!vAtivaModoDesenvolvedor && !ChaveNFeValida(caminho)) {
        // The key goes into the manager's query: 44 digits and nothing else.
        return aviso("Informe uma chave válida! Por favor Verifique!");
    }

    std::string texto;
    if (!cte) {
        try {
            texto = ObtemNFe(caminho);
        } catch (const std::exception& e) {
            ui::MessageDlgCaption("Erro ao importar XML", e.what(), ui::MsgDlgType::mtError, ui::mbOK);
            return;
        }
    } else {
        try {
            if (!pasta) {
                texto = rtl::ReadFileBytes(caminho);
            } else {
                std::vector<fs::path> arquivos;
                for (const fs::directory_entry& e : fs::directory_iterator(fs::path(caminho)))
                    if (e.is_regular_file() && rtl::SameText(e.path().extension().string(), ".xml"))
                        arquivos.push_back(e.path());
                std::sort(arquivos.begin(), arquivos.end());
                std::string achado;
                for (const fs::path& a : arquivos)
                    if (a.filename().string().find(chaveProcurada) != std::string::npos) {
                        texto = rtl::ReadFileBytes(a.string());
                        achado = a.filename().string();
                    }
                if (achado.empty()) return aviso("Arquivo xml não encontrado!");
                const fs::path backup(rtl::Trim(edtCaminhoBackup->Text()));
                fs::create_directories(backup);
                CaminhoChaveAcesso = caminho;
                CaminhoChaveAcessoBackup = backup.string();
                ArquivoChaveAcesso = achado;
                TextoXmlImportado = texto;
            }
        } catch (const std::exception& e) {
            ui::MessageDlgCaption("Erro ao Recuperar XML do Cte! ", e.what(), ui::MsgDlgType::mtError, ui::mbOK);
            return;
        }
    }
    EntregaDocumento(texto, cte ? (pasta ? chaveProcurada : std::string()) : caminho);
}

void TF_Dados_XML_Novo::EntregaDocumento(const std::string& texto, const std::string& chave) {
    const bool cte = ModoCTe();
    const std::string especie = cte ? "CTE" : "NFE";
    const std::string versao = retornaVersao(texto, especie);
    TelaMapeamento tela;
    if (!cte) {
        if (versao == "2.00" || versao == "2.0")
            tela.tela = NovaTelaImportacaoXml(LayoutXmlAnterior::Primeiro, versao, this);
        else if (versao == "3.10")
            tela.tela = NovaTelaImportacaoXml(LayoutXmlAnterior::Intermediario, versao, this);
        else if (versao == "4.00")
            tela.tela = NovaTelaImportacaoXml(this);
        else
            throw rtl::Exception(
                "Versão de XML não suportada! Apenas permitida versão 2.00, 3.10 e 4.00 do layout da NFe!");
    } else if (versao == "1.04") {
        tela.tela = NovaTelaImportacaoXml(LayoutXmlAnterior::Primeiro, versao, this);
    } else if (versao == "3.00" || versao == "4.00") {
        tela.tela = NovaTelaImportacaoXml(this);
    } else {
        tela.tela = NovaTelaImportacaoXml(LayoutXmlAnterior::Intermediario, versao, this);
    }

    // Every layout's screen is given the company, its state, the kind and
    // the key by the dialog, and binds the document of that kind.
    TelaImportacaoXml& t = *tela.tela;
    t.CodigoEmpresa = codEmpresa.IsNullOrEmpty() ? 0 : codEmpresa.AsFloat();
    t.UfEmpresa =
        Q_ParametrosEDoc->Active() && !Q_ParametrosEDoc->IsEmpty() ? Campo(*Q_ParametrosEDoc, "UF") : std::string();
    t.nEspecie = especie;
    t.nChaveAcesso = chave;
    t.CarregaXML(texto);
    t.ExecutaWS(especie);

    if (!cte) {
        const double empresa = codEmpresa.IsNullOrEmpty() ? 0 : codEmpresa.AsFloat();
        Q_ConsultaNota->Close();
        Q_ConsultaNota->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
        Q_ConsultaNota->ParamByName("CHAVE_ACESSO_NFE").SetAsString(chave);
        Q_ConsultaNota->Open();
        if (!Q_ConsultaNota->IsEmpty()) {
            ui::MessageDlg("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: " +
                               Q_ConsultaNota->FieldByName("NOTA_ENTRADA").AsString() + "\rData de Entrada: " +
                               Q_ConsultaNota->FieldByName("DATA_ENTRADA").AsString(),
                           ui::MsgDlgType::mtError, ui::mbOK);
            return;
        }
        if (ambiente_ == "1") {
            Q_CNPJDestinatario->Close();
            Q_CNPJDestinatario->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
            Q_CNPJDestinatario->Open();
            std::string destinatario = t.CNPJDestinatario;
            if (destinatario.empty()) destinatario = DestinatarioDoDocumento(texto);
            // Digits against digits: the company's CGC is stored with its punctuation.
            const std::string cgc = Q_CNPJDestinatario->IsEmpty() ? std::string() : Campo(*Q_CNPJDestinatario, "CGC");
            if (rtl::OnlyDigits(destinatario) != rtl::OnlyDigits(cgc)) {
                ui::MessageDlgCaption("Erro", "CNPJ do Destinatário da Nota não confere com a Empresa selecionada.",
                                      ui::MsgDlgType::mtError, ui::mbOK);
                return;
            }
        }
        auto fornecedor = ConsultaAberta(
            "SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, E.UF\n"
            "  FROM KORVA_MAT.FORNECEDOR F INNER JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
            " WHERE E.CPF_CNPJ = :CNPJ",
            {{"CNPJ", t.CNPJEmitente}});
        if (fornecedor->IsEmpty()) {
            ui::MessageDlgCaption("Importação XML", "Fornecedor não cadastrado", ui::MsgDlgType::mtInformation,
                                  ui::mbOK);
            return;
        }
        t.codigo_fornecedor = fornecedor->FieldByName("CODIGO_FORNECEDOR").AsFloat();
    }
    t.Formulario().ShowModal();
    if (edt_ChaveAcesso->Visible()) edt_ChaveAcesso->SetFocus();
}

void TF_Dados_XML_Novo::moverXML() {
    if (!ModoPasta() || ArquivoChaveAcesso.empty()) return;
    const fs::path origem = fs::path(CaminhoChaveAcesso) / ArquivoChaveAcesso;
    if (!fs::is_regular_file(origem)) return;
    const fs::path destino = fs::path(CaminhoChaveAcessoBackup) / ArquivoChaveAcesso;
    rtl::WriteFileBytes(destino.string(), TextoXmlImportado);
    // The source goes only once its copy is there whole.
    if (rtl::ReadFileBytes(destino.string()) != TextoXmlImportado)
        throw rtl::Exception("Não foi possível copiar o arquivo " + ArquivoChaveAcesso + " para " +
                             CaminhoChaveAcessoBackup + ".");
    fs::remove(origem);
}

}  // namespace korva
