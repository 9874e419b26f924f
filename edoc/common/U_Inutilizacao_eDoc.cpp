// The NF-e / NFS-e void dialog, and the manager-answer rules it shares with
// the CT-e void dialog.
#include "edoc/common/U_Inutilizacao_eDoc.h"

#include <mutex>

#include "edoc/common/U_eDoc_api.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Inutilizacao_eDoc* F_Inutilizacao_eDoc = nullptr;

namespace {

std::mutex gMutexInutilizacaoNativa;
InutilizacaoNFeNativa& RotinaInutilizacaoNativa() {
    static InutilizacaoNFeNativa rotina;
    return rotina;
}

}  // namespace

void registraInutilizacaoNFeNativa(InutilizacaoNFeNativa rotina) {
    std::lock_guard<std::mutex> l(gMutexInutilizacaoNativa);
    RotinaInutilizacaoNativa() = std::move(rotina);
}

namespace inutilizacao {

void validaException(const std::string& retorno) {
    const std::string maiusculas = rtl::UpperCase(retorno);
    if (retorno.find("EXCEPTION") == std::string::npos && maiusculas.find("REJEICAO") == std::string::npos &&
        maiusculas.find("|102|") != std::string::npos)
        return;
    // "EXCEPTION,<class>,<message>": the message alone.
    std::string resto = retorno;
    for (int i = 0; i < 2; ++i) {
        const size_t virgula = resto.find(',');
        if (virgula != std::string::npos) resto = resto.substr(virgula + 1);
    }
    throw rtl::Exception(resto);
}

Concessao leConcessao(const std::string& retorno) {
    std::string texto = rtl::Trim(retorno);
    for (char& c : texto)
        if (c == '|' || c == ';') c = ' ';
    Concessao r;
    size_t p = texto.find(' ');
    r.protocolo = texto.substr(0, p);
    if (p == std::string::npos) return r;
    while (p < texto.size() && texto[p] == ' ') ++p;
    p = texto.find(' ', p);  // the status code
    if (p == std::string::npos) return r;
    r.mensagem = rtl::Trim(texto.substr(p));
    return r;
}

void validaEntrada(const rtl::Variant& inicial, const rtl::Variant& final, const std::string& serie,
                   const std::string& motivo, const rtl::Variant* emitente) {
    using ui::MsgDlgType;
    if (inicial.IsNullOrEmpty()) Recusa("O Campo faixa inicial deve ser preenchido!", MsgDlgType::mtError);
    if (final.IsNullOrEmpty()) Recusa("O Campo faixa final deve ser preenchido!", MsgDlgType::mtError);
    if (rtl::Trim(serie).empty()) Recusa("O Campo Série deve ser preenchido!", MsgDlgType::mtError);
    if (emitente && emitente->IsNullOrEmpty()) Recusa("O Emitente deve ser preenchido!", MsgDlgType::mtError);
    if (final.AsFloat() < inicial.AsFloat())
        Recusa("O campo faixa inicial não pode ser maior que o campo faixa final!", MsgDlgType::mtWarning);
    // Counted as the authority counts it (without the blanks around):
    // fewer than 15 characters are refused; exactly 15 pass.
    if (fiscal::TamanhoJustificativa(motivo) < 15)
        Recusa("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!", MsgDlgType::mtError);
}

int anoServidor() {
    return static_cast<int>(ValorConsulta("SELECT TO_NUMBER(TO_CHAR(SYSDATE, 'YYYY')) FROM DUAL").AsFloat()) % 100;
}

}  // namespace inutilizacao

// ---- TDialogoInutilizacao

TDialogoInutilizacao::TDialogoInutilizacao(ui::Component* owner)
    : TF_DetailGrid5(owner), IdHTTP(std::make_unique<net::HttpClient>()) {
    B_Grava->Caption = "&Inutilizar";
    B_Grava->Hint = "Inutiliza faixa de numeração";
    B_Grava->ShowHint = true;
    B_Novo->Visible = false;
    B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
}

TDialogoInutilizacao::~TDialogoInutilizacao() {
    for (auto& [nome, valor] : IdHTTP->CustomHeaders) rtl::WipeSecret(valor);
}

void TDialogoInutilizacao::CriaCamposFaixa(db::DataSource* entrada, int topo) {
    SERIE = desenho::CampoRotulado(this, PanelEntrada, "SERIE", "Série", entrada, "SERIE", 12, topo, 60);
    SERIE->MaxLength = 3;
    NUMERO_INICIAL = desenho::CampoRotulado(this, PanelEntrada, "NUMERO_INICIAL", "Faixa Inicial", entrada,
                                            "NUMERO_INICIAL", 84, topo, 110);
    NUMERO_FINAL = desenho::CampoRotulado(this, PanelEntrada, "NUMERO_FINAL", "Faixa Final", entrada, "NUMERO_FINAL",
                                          206, topo, 110);
    FirstTabField = SERIE;
}

void TDialogoInutilizacao::CriaMotivo(db::DataSource* entrada, int topo) {
    MOTIVO = desenho::CampoRotulado(this, PanelEntrada, "MOTIVO", "Motivo", entrada, "MOTIVO", 12, topo, 720);
    MOTIVO->MaxLength = 60;
}

void TDialogoInutilizacao::CriaGradeInutilizacoes(int larguraMotivo) {
    grdInutilizacoes = desenho::Grade(this, this, "grdInutilizacoes", DS_Inutilizacoes.get(),
                                      {{"SERIE", "Série", 50},
                                       {"NUMERO_INICIAL", "Faixa Inicial", 80},
                                       {"NUMERO_FINAL", "Faixa Final", 80},
                                       {"MOTIVO_FORMATADO", "Motivo", larguraMotivo},
                                       {"DATA_CRIACAO", "Data", 125},
                                       {"NUMERO_PROTOCOLO", "Protocolo", 110},
                                       {"USUARIO_CRIACAO", "Usuário", 70}});
}

void TDialogoInutilizacao::B_GravaClick(ui::Component*) {
    if (ui::MessageDlg("Deseja realmente Inutilizar essa faixa de numeração?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    inutiliza();
}

void TDialogoInutilizacao::InutilizaFaixa(db::Query& entrada, const rtl::Variant& empresa,
                                          const ExecucaoFaixa& executa) {
    entrada.FieldByName("CODIGO_EMPRESA").SetValue(empresa);
    try {
        executa(TextoAparado(entrada.FieldByName("NUMERO_INICIAL")), TextoAparado(entrada.FieldByName("NUMERO_FINAL")),
                empresa.AsFloat(), TextoAparado(entrada.FieldByName("SERIE")), Texto(entrada.FieldByName("MOTIVO")));
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao Inutilizar numeração!\r") + e.what());
    }
}

void TDialogoInutilizacao::AvisaFalha(const std::function<void()>& pedido) {
    try {
        pedido();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string("Problemas ao inutilizar faixa de numeração!\r") + e.what(),
                       ui::MsgDlgType::mtError, ui::mbOK);
    }
}

void TDialogoInutilizacao::EnviaAoGerenciador(db::Dataset& parametros, const std::string& cnpj,
                                              const gerenciador::Requisicao& r) {
    ServerURL = gerenciador::enderecoBase(TextoAparado(parametros.FieldByName("EDOC_HOST")),
                                          TextoAparado(parametros.FieldByName("EDOC_PORTA")));
    std::string senha = TextoAparado(parametros.FieldByName("EDOC_SENHA"));
    IdHTTP->CustomHeaders = {
        {"Cookie", gerenciador::cookie(cnpj, TextoAparado(parametros.FieldByName("EDOC_GRUPO")),
                                       TextoAparado(parametros.FieldByName("EDOC_USUARIO")), senha)}};
    rtl::WipeSecret(senha);
    IdHTTP->Tls.CaBundleFile = CaBundleManagerEDoc();
    const std::string resposta =
        IdHTTP->Post(ServerURL + r.Caminho, r.CorpoEnviado(), "application/x-www-form-urlencoded").Body;
    validaException(resposta);
    validaRetornoInutilizacao(resposta);
}

void TDialogoInutilizacao::GravaConcessao(db::Query& entrada, const std::string& protocolo) {
    entrada.FieldByName("NUMERO_PROTOCOLO").SetValue(rtl::Variant(protocolo));
    TransacaoComando transacao(db::Database::Get("Data_Base"));
    entrada.Post();
    entrada.ApplyUpdates();
    transacao.Confirma();
    entrada.CommitUpdates();
}

// ---- TF_Inutilizacao_eDoc

TF_Inutilizacao_eDoc::TF_Inutilizacao_eDoc(ui::Component* owner) : TDialogoInutilizacao(owner) {
    Name = "F_Inutilizacao_eDoc";
    Caption = "Inutilização";
    SetBounds(0, 0, 830, 440);

    upd_inutilizacaoEdoc.Name = "upd_inutilizacaoEdoc";
    upd_inutilizacaoEdoc.InsertSQL.SetText(
        "INSERT INTO KORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL,"
        " DATA_CRIACAO, USUARIO_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, INDICADOR_OPERACAO)"
        " VALUES (:ID_INUTILIZACAO_NFE, :SERIE, :NUMERO_INICIAL, :NUMERO_FINAL, SYSDATE, USER, :MOTIVO,"
        " :CODIGO_EMPRESA, :NUMERO_PROTOCOLO, :INDICADOR_OPERACAO)");
    Q_inutilizacaoEdoc = desenho::ConsultaGravavel(
        this, "Q_inutilizacaoEdoc",
        "SELECT I.NUMERO_INICIAL, I.NUMERO_FINAL, SUBSTR(I.MOTIVO, 1, 60) MOTIVO, I.SERIE, I.DATA_CRIACAO,"
        "       I.NUMERO_PROTOCOLO, I.USUARIO_CRIACAO, I.ID_INUTILIZACAO_NFE, I.CODIGO_EMPRESA,"
        "       I.INDICADOR_OPERACAO"
        "  FROM KORVA_MAT.INUTILIZACAO_NFE I"
        " WHERE I.ID_INUTILIZACAO_NFE = :ID_INUTILIZACAO_NFE",
        upd_inutilizacaoEdoc, DS_inutilizacaoEdoc);
    Q_inutilizacaoEdoc->ParamByName("ID_INUTILIZACAO_NFE").DataType = db::FieldType::Float;
    Q_inutilizacaoEdoc->AfterInsert = [this](db::Dataset& d) { Q_inutilizacaoEdocAfterInsert(d); };

    // An NFS-e void always goes to the manager; its history holds only the
    // company's NFS-e series.
    Q_Inutilizacoes = desenho::ConsultaLista(
        this, "Q_Inutilizacoes",
        "SELECT I.ID_INUTILIZACAO_NFE, I.SERIE, I.NUMERO_INICIAL, I.NUMERO_FINAL,"
        "       SUBSTR(I.MOTIVO, 1, 250) MOTIVO_FORMATADO, I.DATA_CRIACAO, I.NUMERO_PROTOCOLO, I.USUARIO_CRIACAO,"
        "       I.INDICADOR_OPERACAO, I.CODIGO_EMPRESA,"
        "       DECODE(:NOTA_SERVICO_ELETRONICA, 1, 'M', P.MENSAGEIRO) MENSAGEIRO"
        "  FROM KORVA_MAT.INUTILIZACAO_NFE I"
        "  LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = I.CODIGO_EMPRESA"
        " WHERE I.CODIGO_EMPRESA = :codigo_empresa"
        "   AND I.NUMERO_PROTOCOLO IS NOT NULL"
        "   AND (:NOTA_SERVICO_ELETRONICA = 0"
        "        OR I.SERIE = (SELECT V.SERIE_NFSE FROM KORVA_VEN.PARAMETROS V WHERE V.CODIGO_EMPRESA = :codigo_empresa))"
        " ORDER BY I.DATA_CRIACAO DESC",
        DS_Inutilizacoes);

    PanelEntrada = desenho::Painel(this, this, "PanelEntrada", ui::Align::alTop, 104);
    CriaCamposFaixa(DS_inutilizacaoEdoc.get(), 8);
    desenho::Rotulo(this, PanelEntrada, "lblcmbOperacao", "Operação", 328, 8);
    cmbOperacao = desenho::Cria<ui::ComboBox>(this, PanelEntrada, "cmbOperacao", 328, 24, 130, 21);
    cmbOperacao->Style = ui::ComboBoxStyle::csDropDownList;
    cmbOperacao->Items = std::vector<std::string>{"0 - Entrada", "1 - Saída"};
    cmbOperacao->ItemIndex = 1;
    // Only the mouse changes the operation: keystrokes are discarded.
    cmbOperacao->OnKeyPress = [this](ui::Component* s, char32_t& k) { cmbOperacaoKeyPress(s, k); };
    cmbOperacao->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { cmbOperacaoKeyDown(s, k, sh); };
    CriaMotivo(DS_inutilizacaoEdoc.get(), 52);

    CriaGradeInutilizacoes(230);
    grdInutilizacoes->AddColumn("INDICADOR_OPERACAO", "Operação", 60);

    OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_Inutilizacao_eDoc::~TF_Inutilizacao_eDoc() {
    if (F_Inutilizacao_eDoc == this) F_Inutilizacao_eDoc = nullptr;
}

void TF_Inutilizacao_eDoc::setarTipoInutilizacao(double pnota_servico_eletronica) {
    tipoInutilizacao_ = pnota_servico_eletronica;
}

void TF_Inutilizacao_eDoc::recarrega() {
    Q_Inutilizacoes->Close();
    Q_Inutilizacoes->ParamByName("codigo_empresa").SetValue(EmpresaAtual());
    Q_Inutilizacoes->ParamByName("NOTA_SERVICO_ELETRONICA").SetValue(rtl::Variant(tipoInutilizacao_));
    Q_Inutilizacoes->Open();
    Q_inutilizacaoEdoc->Close();
    Q_inutilizacaoEdoc->ParamByName("ID_INUTILIZACAO_NFE").SetValue(rtl::Null());
    Q_inutilizacaoEdoc->Open();
}

void TF_Inutilizacao_eDoc::FormShow(ui::Component* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    recarrega();
}

void TF_Inutilizacao_eDoc::Q_inutilizacaoEdocAfterInsert(db::Dataset& DataSet) {
    DataSet.FieldByName("ID_INUTILIZACAO_NFE").SetValue(rtl::Variant(ProximoSequencial("KORVA_MAT.SQ_INUTILIZACAO_NFE")));
    DataSet.FieldByName("INDICADOR_OPERACAO").SetValue(rtl::Variant(cmbOperacao->ItemIndex()));
}

void TF_Inutilizacao_eDoc::cmbOperacaoKeyPress(ui::Component*, char32_t& Key) { Key = 0; }
void TF_Inutilizacao_eDoc::cmbOperacaoKeyDown(ui::Component*, ui::Word& Key, ui::ShiftState) { Key = 0; }

void TF_Inutilizacao_eDoc::inutiliza() {
    db::Query& q = *Q_inutilizacaoEdoc;
    const bool digitando = q.Active() && q.Editing();
    if (digitando) q.UpdateRecord();  // the focused edit's text into its field
    const rtl::Variant nulo = rtl::Null();
    inutilizacao::validaEntrada(digitando ? q.FieldByName("NUMERO_INICIAL").Value() : nulo,
                                digitando ? q.FieldByName("NUMERO_FINAL").Value() : nulo,
                                digitando ? TextoAparado(q.FieldByName("SERIE")) : std::string(), MOTIVO->Text());
    InutilizaFaixa(q, EmpresaAtual(), [this](const std::string& inicial, const std::string& final, double empresa,
                                             const std::string& serie, const std::string& motivo) {
        executarInutilizacao(inicial, final, empresa, serie, motivo);
    });
}

void TF_Inutilizacao_eDoc::executarInutilizacao(const std::string& inicial, const std::string& final, double empresa,
                                                const std::string& serie, const std::string& motivo) {
    AvisaFalha([&] {
        auto p = ConsultaAberta(
            "SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA, P.MENSAGEIRO, E.CGC"
            "  FROM KORVA_FIS.EMPRESA E"
            "  LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA"
            " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA",
            {{"CODIGO_EMPRESA", rtl::Variant(empresa)}});
        if (p->Eof()) throw rtl::Exception("Empresa " + rtl::Variant(empresa).AsString() + " não cadastrada!");
        const int ano = inutilizacao::anoServidor();
        const std::string cnpj = rtl::OnlyDigits(Texto(p->FieldByName("CGC")));
        const bool nfse = tipoInutilizacao_ == 1;

        if (!nfse && TextoAparado(p->FieldByName("MENSAGEIRO")) != "M") {
            InutilizacaoNFeNativa rotina;
            {
                std::lock_guard<std::mutex> l(gMutexInutilizacaoNativa);
                rotina = RotinaInutilizacaoNativa();
            }
            if (!rotina)
                throw rtl::Exception("A inutilização pelos componentes fiscais não está disponível nesta versão do sistema.");
            const TRetornoManager r =
                rotina(Owner(), std::to_string(ano), cnpj, "55", serie, inicial, final, motivo);
            ui::MessageDlg(r.codigoRetorno + " - " + r.descricaoRetorno, ui::MsgDlgType::mtInformation, ui::mbOK);
            if (r.codigoRetorno == "102") registra(r.protocolo, r.XML.Text());
            return;
        }

        const gerenciador::Requisicao r =
            gerenciador::inutilizaNFe(TextoAparado(p->FieldByName("EDOC_GRUPO")), cnpj, ano, serie, inicial, final,
                                      motivo, nfse ? gerenciador::Documento::NFSe : gerenciador::Documento::NFe);
        EnviaAoGerenciador(*p, cnpj, r);
    });
}

void TF_Inutilizacao_eDoc::validaRetornoInutilizacao(const std::string& retorno) {
    const inutilizacao::Concessao c = inutilizacao::leConcessao(retorno);
    setarProtocolo(c.protocolo);
    setarRetorno(c.mensagem);
    registra(c.protocolo, std::string());
    ui::MessageDlg(c.mensagem, ui::MsgDlgType::mtInformation, ui::mbOK);
}

void TF_Inutilizacao_eDoc::registra(const std::string& protocolo, const std::string& xml) {
    db::Query& q = *Q_inutilizacaoEdoc;
    const int id = static_cast<int>(Numero(q.FieldByName("ID_INUTILIZACAO_NFE")));
    // The void is granted: the row is written even when its XML cannot be.
    GravaConcessao(q, protocolo);
    rtl::ScopeExit recarregaListas([this] { recarrega(); });
    if (!xml.empty()) gravarXmlInutilizacao(id, xml);
}

void TF_Inutilizacao_eDoc::gravarXmlInutilizacao(int id, const std::string& xml) {
    try {
        ExecutaComando("UPDATE KORVA_MAT.INUTILIZACAO_NFE SET XML = :XML WHERE ID_INUTILIZACAO_NFE = :ID",
                       {{"XML", rtl::Variant(xml)}, {"ID", rtl::Variant(id)}});
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar o XML da inutilizacao!\r") + e.what());
    }
}

}  // namespace korva
