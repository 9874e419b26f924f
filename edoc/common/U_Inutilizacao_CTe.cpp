// The CT-e void dialog.
#include "edoc/common/U_Inutilizacao_CTe.h"

#include "edoc/common/U_eDoc_api.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/net/url.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Inutilizacao_CTe* F_Inutilizacao_CTe = nullptr;

namespace {

// The entity's CPF/CNPJ digits, in the server's terms.
const char* const kDigitosCnpjCTe = "REPLACE(REPLACE(REPLACE(E.CPF_CNPJ, '.', ''), '/', ''), '-', '')";

// An entity that issues CT-e of its own: a carrier row that generates them.
const char* const kEmitenteCTe =
    " EXISTS (SELECT 1 FROM KORVA_VEN.TRANSPORTADORA T"
    "          WHERE T.ID_ENTIDADE = E.ID_ENTIDADE AND T.GERAR_CONHECIMENTO_TRANSPORTE = 1)";

}  // namespace

TF_Inutilizacao_CTe::TF_Inutilizacao_CTe(ui::Component* owner) : TDialogoInutilizacao(owner) {
    Name = "F_Inutilizacao_CTe";
    Caption = "Inutilização CTe";
    SetBounds(0, 0, 830, 470);

    upd_inutilizacaoCTe.Name = "upd_inutilizacaoCTe";
    upd_inutilizacaoCTe.InsertSQL.SetText(
        "INSERT INTO KORVA_FIS.CTE_INUTILIZACAO (ID_CTE_INUTILIZACAO, SERIE, NUMERO_INICIAL, NUMERO_FINAL,"
        " DATA_CRIACAO, USUARIO_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, ID_ENTIDADE_EMIT)"
        " VALUES (:ID_CTE_INUTILIZACAO, :SERIE, :NUMERO_INICIAL, :NUMERO_FINAL, SYSDATE, USER, :MOTIVO,"
        " :CODIGO_EMPRESA, :NUMERO_PROTOCOLO, :ID_ENTIDADE_EMIT)");
    Q_inutilizacaoCTe = desenho::ConsultaGravavel(
        this, "Q_inutilizacaoCTe",
        std::string("SELECT I.NUMERO_INICIAL, I.NUMERO_FINAL, SUBSTR(I.MOTIVO, 1, 60) MOTIVO, I.SERIE,"
                    "       I.DATA_CRIACAO, I.NUMERO_PROTOCOLO, I.USUARIO_CRIACAO, I.ID_CTE_INUTILIZACAO,"
                    "       I.CODIGO_EMPRESA, EMP.RAZAO_SOCIAL, I.ID_ENTIDADE_EMIT, E.NOME, ") +
            kDigitosCnpjCTe +
            " CNPJ"
            "  FROM KORVA_FIS.CTE_INUTILIZACAO I"
            "  LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = I.CODIGO_EMPRESA"
            "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = I.ID_ENTIDADE_EMIT"
            " WHERE I.ID_CTE_INUTILIZACAO = :ID_CTE_INUTILIZACAO",
        upd_inutilizacaoCTe, DS_inutilizacaoCTe);
    Q_inutilizacaoCTe->ParamByName("ID_CTE_INUTILIZACAO").DataType = db::FieldType::Float;
    Q_inutilizacaoCTe->AfterInsert = [this](db::Dataset& d) { Q_inutilizacaoCTeAfterInsert(d); };
    Q_inutilizacaoCTe->BeforePost = [this](db::Dataset& d) { Q_inutilizacaoCTeBeforePost(d); };

    Q_Inutilizacoes = desenho::ConsultaLista(
        this, "Q_Inutilizacoes",
        "SELECT I.*, SUBSTR(I.MOTIVO, 1, 250) MOTIVO_FORMATADO FROM KORVA_FIS.CTE_INUTILIZACAO I"
        " WHERE I.ID_ENTIDADE_EMIT = :ID_ENTIDADE_EMIT AND I.NUMERO_PROTOCOLO IS NOT NULL"
        " ORDER BY I.DATA_CRIACAO DESC",
        DS_Inutilizacoes);
    Q_Inutilizacoes->ParamByName("ID_ENTIDADE_EMIT").DataType = db::FieldType::Float;

    Q_Empresa = desenho::ConsultaLista(
        this, "Q_Empresa",
        "SELECT E.CODIGO_EMPRESA \"Empresa\", '(' || TO_CHAR(E.CODIGO_EMPRESA, 'FM09') || ') ' || E.RAZAO_SOCIAL"
        "       \"Razão Social\""
        "  FROM KORVA.EMPRESAS_PERMITIDAS P"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
        " ORDER BY 2",
        DS_Empresa);

    Q_BuscaEntidade = CriaConsulta(this, "Q_BuscaEntidade");
    Q_BuscaEntidade->SQL.SetText(std::string("SELECT ") + kDigitosCnpjCTe +
                                 " CNPJ, E.NOME FROM KORVA_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = :ID_ENTIDADE");
    Q_BuscaEntidade->ParamByName("ID_ENTIDADE").DataType = db::FieldType::Float;

    PanelEntrada = desenho::Painel(this, this, "PanelEntrada", ui::Align::alTop, 144);
    desenho::Rotulo(this, PanelEntrada, "lblEmpresa", "Empresa", 12, 8);
    DBLookupComboBox1 = desenho::Cria<ui::DBLookupComboBox>(this, PanelEntrada, "DBLookupComboBox1", 12, 24, 380, 21);
    DBLookupComboBox1->ListSource = DS_Empresa.get();
    DBLookupComboBox1->KeyField = "Empresa";
    DBLookupComboBox1->ListField = "Razão Social";
    DBLookupComboBox1->OnCloseUp = [this](ui::Component* s) { DBLookupComboBox1CloseUp(s); };
    desenho::Rotulo(this, PanelEntrada, "lblEdtEmitente", "Emitente", 404, 8);
    edtEmitente = desenho::Cria<ui::NumericEdit>(this, PanelEntrada, "edtEmitente", 404, 24, 80, 21);
    edtEmitente->DecimalPlaces = 0;
    edtEmitente->OnExit = [this](ui::Component* s) { edtEmitenteExit(s); };
    sbEmitente = desenho::BotaoPesquisa(this, edtEmitente, "sbEmitente");
    sbEmitente->OnClick = [this](ui::Component* s) { sbEmitenteClick(s); };
    lblEmitente = desenho::Rotulo(this, PanelEntrada, "lblEmitente", "", 516, 28, 300);
    lblEmitente->Font.Style = ui::fsBold;
    CriaCamposFaixa(DS_inutilizacaoCTe.get(), 52);
    CriaMotivo(DS_inutilizacaoCTe.get(), 96);

    CriaGradeInutilizacoes(290);

    OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_Inutilizacao_CTe::~TF_Inutilizacao_CTe() {
    if (F_Inutilizacao_CTe == this) F_Inutilizacao_CTe = nullptr;
}

double TF_Inutilizacao_CTe::empresaEscolhida() {
    const rtl::Variant v = DBLookupComboBox1->KeyValue();
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

void TF_Inutilizacao_CTe::novaEntrada() {
    Q_inutilizacaoCTe->Close();
    Q_inutilizacaoCTe->ParamByName("ID_CTE_INUTILIZACAO").SetValue(rtl::Null());
    Q_inutilizacaoCTe->Open();
    Q_inutilizacaoCTe->Edit();  // an empty entry: a new row
}

void TF_Inutilizacao_CTe::FormShow(ui::Component* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    novaEntrada();
    Q_Empresa->Close();
    Q_Empresa->Open();
    DBLookupComboBox1->SetKeyValue(EmpresaAtual());
    if (vEmitente > 0) {
        edtEmitente->Value = vEmitente;
        edtEmitenteExit(edtEmitente);
        if (SERIE->CanFocus()) SERIE->SetFocus();
    } else {
        setarEmitenteDefault();
    }
}

void TF_Inutilizacao_CTe::Q_inutilizacaoCTeAfterInsert(db::Dataset& DataSet) {
    DataSet.FieldByName("ID_CTE_INUTILIZACAO").SetValue(rtl::Variant(ProximoSequencial("KORVA_FIS.SQ_CTE_INUTILIZACAO")));
}

void TF_Inutilizacao_CTe::Q_inutilizacaoCTeBeforePost(db::Dataset& DataSet) {
    // A company without a carrier entity of its own still owns its voids:
    // the row keeps the company chosen in the dialog.
    if (DataSet.FieldByName("CODIGO_EMPRESA").IsNull() && empresaEscolhida() > 0)
        DataSet.FieldByName("CODIGO_EMPRESA").SetValue(rtl::Variant(empresaEscolhida()));
}

void TF_Inutilizacao_CTe::atualizaGrid() {
    Q_Inutilizacoes->Close();
    Q_Inutilizacoes->ParamByName("ID_ENTIDADE_EMIT").SetValue(Q_inutilizacaoCTe->FieldByName("ID_ENTIDADE_EMIT").Value());
    Q_Inutilizacoes->Open();
}

void TF_Inutilizacao_CTe::setarEmitenteDefault() {
    idEmitentePadrao = 0;
    const rtl::Variant cgc = ValorConsulta("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                                           {{"CODIGO_EMPRESA", rtl::Variant(empresaEscolhida())}});
    const std::string digitos = rtl::OnlyDigits(cgc.IsNullOrEmpty() ? std::string() : cgc.AsString());
    if (digitos.empty()) return;
    auto e = ConsultaAberta(std::string("SELECT E.ID_ENTIDADE, E.CODIGO_ENTIDADE FROM KORVA_VEN.ENTIDADE E WHERE ") +
                                kDigitosCnpjCTe + " = :CNPJ AND" + kEmitenteCTe,
                            {{"CNPJ", rtl::Variant(digitos)}});
    if (e->Eof()) return;
    idEmitentePadrao = Numero(e->FieldByName("ID_ENTIDADE"));
    Q_inutilizacaoCTe->Edit();
    Q_inutilizacaoCTe->FieldByName("ID_ENTIDADE_EMIT").SetValue(rtl::Variant(idEmitentePadrao));
    if (edtEmitente->Value() == 0) edtEmitente->Value = Numero(e->FieldByName("CODIGO_ENTIDADE"));
    edtEmitenteExit(edtEmitente);
}

void TF_Inutilizacao_CTe::edtEmitenteExit(ui::Component*) {
    const double codigo = edtEmitente->Value();
    rtl::Variant id = rtl::Null();
    if (codigo != 0) {
        auto e = ConsultaAberta(std::string("SELECT E.ID_ENTIDADE, E.NOME FROM KORVA_VEN.ENTIDADE E"
                                            " WHERE E.CODIGO_ENTIDADE = :CODIGO AND") +
                                    kEmitenteCTe,
                                {{"CODIGO", rtl::Variant(codigo)}});
        lblEmitente->Caption = e->Eof() ? std::string() : Texto(e->FieldByName("NOME"));
        if (!e->Eof()) id = rtl::Variant(Numero(e->FieldByName("ID_ENTIDADE")));
    }
    Q_inutilizacaoCTe->Edit();
    Q_inutilizacaoCTe->FieldByName("ID_ENTIDADE_EMIT").SetValue(id);
    Q_inutilizacaoCTe->FieldByName("NOME").SetValue(
        id.IsNullOrEmpty() ? rtl::Null()
                           : ValorConsulta("SELECT NOME FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID", {{"ID", id}}));
    atualizaGrid();
}

void TF_Inutilizacao_CTe::sbEmitenteClick(ui::Component*) {
    const rtl::Variant id = F_PesquisaGlobal5->Open(
        std::string("SELECT E.CODIGO_ENTIDADE \"Emitente\", E.NOME \"Razão Social\", E.ID_ENTIDADE"
                    "  FROM KORVA_VEN.ENTIDADE E WHERE") +
            kEmitenteCTe,
        3, 2, 1, pgWordSearch, "Razão Social");
    if (id.IsNullOrEmpty()) return;
    Q_inutilizacaoCTe->Edit();
    Q_inutilizacaoCTe->FieldByName("ID_ENTIDADE_EMIT").SetValue(id);
    edtEmitente->Value =
        ValorConsulta("SELECT CODIGO_ENTIDADE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID", {{"ID", id}}).AsFloat();
    edtEmitenteExit(edtEmitente);
}

void TF_Inutilizacao_CTe::DBLookupComboBox1CloseUp(ui::Component*) {
    atualizaGrid();
    setarEmitenteDefault();
}

void TF_Inutilizacao_CTe::inutiliza() {
    db::Query& q = *Q_inutilizacaoCTe;
    if (q.Editing()) q.UpdateRecord();
    const rtl::Variant emitente = q.FieldByName("ID_ENTIDADE_EMIT").Value();
    inutilizacao::validaEntrada(q.FieldByName("NUMERO_INICIAL").Value(), q.FieldByName("NUMERO_FINAL").Value(),
                                TextoAparado(q.FieldByName("SERIE")), MOTIVO->Text(), &emitente);
    InutilizaFaixa(q, rtl::Variant(empresaEscolhida()),
                   [this](const std::string& inicial, const std::string& final, double empresa,
                          const std::string& serie, const std::string& motivo) {
                       executarInutilizacaoCTe(inicial, final, empresa, serie, motivo);
                   });
}

void TF_Inutilizacao_CTe::executarInutilizacaoCTe(const std::string& inicial, const std::string& final, double empresa,
                                                  const std::string& serie, const std::string& motivo) {
    auto p = ConsultaAberta(std::string("SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA,"
                                        "       P.MENSAGEIRO, ") +
                                kDigitosCnpjCTe +
                                " CNPJ"
                                "  FROM KORVA_NFE.PARAMETROS P, KORVA_VEN.ENTIDADE E"
                                " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND E.ID_ENTIDADE = :ID_ENTIDADE",
                            {{"CODIGO_EMPRESA", rtl::Variant(empresa)},
                             {"ID_ENTIDADE", Q_inutilizacaoCTe->FieldByName("ID_ENTIDADE_EMIT").Value()}});
    if (p->Eof()) {
        ui::MessageDlg("Parâmetros não cadastrados para empresa " + rtl::Variant(empresa).AsString() +
                           "! Por Favor verifique!",
                       ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    AvisaFalha([&] {
        const int ano = inutilizacao::anoServidor();
        Q_BuscaEntidade->Close();
        Q_BuscaEntidade->ParamByName("ID_ENTIDADE").SetValue(Q_inutilizacaoCTe->FieldByName("ID_ENTIDADE_EMIT").Value());
        Q_BuscaEntidade->Open();
        const std::string cnpjEmitente = TextoAparado(Q_BuscaEntidade->FieldByName("CNPJ"));
        // The company's own back-end letter decides, whatever its history holds.
        if (TextoAparado(p->FieldByName("MENSAGEIRO")) != "M") {
            ui::MessageDlg("A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes de "
                           "produção o serviço de Inutilização de CT-e será desativado pela SEFAZ conforme Norma "
                           "Técnica 2023.001",
                           ui::MsgDlgType::mtError, ui::mbOK);
            return;
        }
        std::string linhas;
        for (const std::string& l : {"Ano=" + std::to_string(ano), "cnpj=" + cnpjEmitente, "Serie=" + serie,
                                     "CTIni=" + inicial, "CTFin=" + final, "Justificativa=" + motivo})
            linhas += l + "\r\n";
        const gerenciador::Requisicao r =
            gerenciador::inutilizaCTe(ano, cnpjEmitente, serie, inicial, final, motivo, net::FormEncode(linhas));
        EnviaAoGerenciador(*p, TextoAparado(p->FieldByName("CNPJ")), r);
    });
}

void TF_Inutilizacao_CTe::validaRetornoInutilizacao(const std::string& retorno) {
    const inutilizacao::Concessao c = inutilizacao::leConcessao(retorno);
    db::Query& q = *Q_inutilizacaoCTe;
    const rtl::Variant emitente = q.FieldByName("ID_ENTIDADE_EMIT").Value();
    GravaConcessao(q, c.protocolo);
    ui::MessageDlg(c.mensagem, ui::MsgDlgType::mtInformation, ui::mbOK);
    // A new entry for the same emitter, with series, numbers and reason empty.
    novaEntrada();
    q.FieldByName("ID_ENTIDADE_EMIT").SetValue(emitente);
    atualizaGrid();
}

}  // namespace korva
