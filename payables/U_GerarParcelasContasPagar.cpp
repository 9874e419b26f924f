// The instalment generator (U_GerarParcelasContasPagar.h).
#include "payables/U_GerarParcelasContasPagar.h"

#include <cmath>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar = nullptr;

namespace {

// The copied columns of a new instalment, as the source row holds them.
const char* const kColunasCopiadas[] = {
    "CODIGO_EMPENHO",          "CODIGO_FORNECEDOR",         "MULTA",
    "MORA_DIARIA",             "DESCONTO",                  "TIPO_DESCONTO",
    "DATA_DESCONTO",           "SEQUENCIAL_ESPECIE_TITULO", "ABATIMENTO",
    "DESPESAS",                "CODIGO_EMPRESA",            "CODIGO_INDICE",
    "NUMERO_TITULO_BANCO",     "CODIGO_OBJETO_CUSTO",       "CODIGO_BANCO",
    "DESCONTO_DIARIO",         "SEQUENCIAL_NOTA_ENTRADA",   "JUROS_MULTA",
    "JUROS_MORA",              "ID_CONTRATO",               "VALOR_JUROS",
    "OBSERVACAO",              "MODALIDADE_PAGAMENTO",      "CAMPO_LIVRE",
    "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CODIGO_BANCO_FORNECEDOR",
    "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",   "TIPO_DOCUMENTO",
    "FINALIDADE_DOC",          "TIPO_CONTA",                "INSTRUCAO",
    "CARTEIRA",                "FATOR_VENCIMENTO",          "DIGITO_CODIGO_BARRA",
    "NOSSO_NUMERO",
};

std::string SQLInsereParcela() {
    std::string colunas, valores;
    for (const char* c : kColunasCopiadas) {
        colunas += std::string(", ") + c;
        valores += std::string(", T.") + c;
    }
    return "insert into /*PRG#6123*/ korva_fin.titulo_pagar\n"
           "  (SEQUENCIAL_TITULO_PAGAR, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, ORIGEM,\n"
           "   DATA_EMISSAO, CODIGO_EMPRESA_LOCAL, CODIGO_USUARIO, USUARIO_CRIACAO" +
           colunas +
           ")\n"
           "select :SEQUENCIAL, :VENCIMENTO, :VENCIMENTO, :VALOR, :NUMERO, :ORIGEM,\n"
           "       DECODE(:ORIGEM, 'P', :EMISSAO, T.DATA_EMISSAO), DECODE(:ORIGEM, 'P', :LOCAL,"
           " T.CODIGO_EMPRESA_LOCAL),\n"
           "       UID, USER" +
           valores +
           "\n"
           "  from korva_fin.titulo_pagar T\n"
           " where T.SEQUENCIAL_TITULO_PAGAR = :ORIGEM_SEQUENCIAL";
}

double Centavos(double v) { return std::round(v * 100.0) / 100.0; }

bool Inteiro(const std::string& texto) {
    const std::string t = rtl::Trim(texto);
    return !t.empty() && rtl::OnlyDigits(t) == t && t.size() <= 9;
}

ui::Edit* Texto(ui::Component* dono, ui::Control* pai, const char* nome, int x, int y, int w) {
    auto* e = new ui::Edit(dono);
    e->Parent = pai;
    e->Name = nome;
    e->SetBounds(x, y, w, 21);
    return e;
}

ui::DateEdit* Data(ui::Component* dono, ui::Control* pai, const char* nome, int x, int y) {
    auto* d = new ui::DateEdit(dono);
    d->Parent = pai;
    d->Name = nome;
    d->SetBounds(x, y, 100, 21);
    return d;
}

// One instalment of the series, decided before anything is written.
struct Parcela {
    rtl::TDateTime vencimento = 0;
    std::string numero;
};

}  // namespace

std::string NumeroParcela(const std::string& numeroOrigem, int i) {
    const std::string t = rtl::StringReplace(numeroOrigem, "/", "-", rtl::rfReplaceAll);
    const size_t p1 = t.find('-');
    const size_t p2 = p1 == std::string::npos ? std::string::npos : t.find('-', p1 + 1);
    const std::string prefixo = p1 == std::string::npos ? std::string() : t.substr(0, p1);
    const std::string parte = p1 == std::string::npos   ? t
                              : p2 == std::string::npos ? t.substr(p1 + 1)
                                                        : t.substr(p1 + 1, p2 - p1 - 1);
    const std::string sufixo = p2 == std::string::npos ? std::string() : t.substr(p2 + 1);
    const long long base = Inteiro(parte) ? std::stoll(rtl::Trim(parte)) : 0;
    std::string numero = prefixo + "-" + std::to_string(base + i);
    if (p2 != std::string::npos) numero += "/" + sufixo;
    return numero;
}

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(ui::Component* owner) : TF_Single_Form(owner) {
    Name = "F_GerarParcelasContasPagar";
    Caption = "Gerar Parcelas Contas Pagar";
    SetBounds(0, 0, 470, 330);
    Position = ui::FormPosition::poScreenCenter;

    Label1 = desenho::Rotulo(this, this, "Label1", "Parcelas", 8, 44);
    Edit1 = Texto(this, this, "Edit1", 8, 60, 60);
    Label2 = desenho::Rotulo(this, this, "Label2", "Valor Parcela", 90, 44);
    Label7 = desenho::Rotulo(this, this, "Label7", "", 90, 64);
    Label5 = desenho::Rotulo(this, this, "Label5", "Contrato", 250, 44);
    Label8 = desenho::Rotulo(this, this, "Label8", "", 250, 64);
    Label6 = desenho::Rotulo(this, this, "Label6", "", 320, 44);
    DBText1 = desenho::Rotulo(this, this, "DBText1", "", 320, 64);

    AdrockRadioGroup1 = new ui::RadioGroup(this);
    AdrockRadioGroup1->Parent = this;
    AdrockRadioGroup1->Name = "AdrockRadioGroup1";
    AdrockRadioGroup1->Caption = "Vencimento";
    AdrockRadioGroup1->SetBounds(8, 90, 200, 84);
    for (const char* i : {"Data Fixa", "Dia Fixo", "Projeção Dias"}) AdrockRadioGroup1->Items.Add(i);
    AdrockRadioGroup1->ItemIndex = 2;
    cxDateEdit1 = Data(this, this, "cxDateEdit1", 220, 110);
    Label3 = desenho::Rotulo(this, this, "Label3", "Prazo", 220, 94);
    Edit2 = Texto(this, this, "Edit2", 220, 110, 60);
    Edit2->Text = "30";
    edtDiaFixo = Texto(this, this, "edtDiaFixo", 220, 110, 40);

    cxRadioGroup1 = new ui::RadioGroup(this);
    cxRadioGroup1->Parent = this;
    cxRadioGroup1->Name = "cxRadioGroup1";
    cxRadioGroup1->Caption = "Origem";
    cxRadioGroup1->SetBounds(8, 180, 200, 64);
    cxRadioGroup1->Items.Add("Manter  Origem");
    cxRadioGroup1->Items.Add("Previsão");
    cxRadioGroup1->ItemIndex = 0;

    Panel2 = new ui::Panel(this);
    Panel2->Parent = this;
    Panel2->Name = "Panel2";
    Panel2->Caption = "";
    Panel2->SetBounds(214, 180, 250, 100);
    Label9 = desenho::Rotulo(this, Panel2, "Label9", "Local", 4, 4);
    EditEmpresaLocal = Texto(this, Panel2, "EditEmpresaLocal", 4, 20, 50);
    B_Local = new ui::SpeedButton(this);
    B_Local->Parent = Panel2;
    B_Local->Name = "B_Local";
    B_Local->Caption = "...";
    B_Local->SetBounds(56, 20, 22, 21);
    Label10 = desenho::Rotulo(this, Panel2, "Label10", "", 82, 24);
    Label11 = desenho::Rotulo(this, Panel2, "Label11", "Emissão", 4, 48);
    cxDateEdit2 = Data(this, Panel2, "cxDateEdit2", 4, 64);
    Panel2->Visible = false;

    B_OK = new ui::Button(this);
    B_OK->Parent = this;
    B_OK->Name = "B_OK";
    B_OK->Caption = "&OK";
    B_OK->SetBounds(8, 260, 90, 25);

    AdrockRadioGroup1->OnClick = [this](ui::Component* s) { AdrockRadioGroup1Click(s); };
    cxRadioGroup1->OnClick = [this](ui::Component* s) { cxRadioGroup1Click(s); };
    B_Local->OnClick = [this](ui::Component* s) { B_LocalClick(s); };
    EditEmpresaLocal->OnExit = [this](ui::Component* s) { EditEmpresaLocalExit(s); };
    EditEmpresaLocal->SearchButton = B_Local;
    Edit1->OnExit = [this](ui::Component* s) { Edit1Exit(s); };
    B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
    AdrockRadioGroup1Click(AdrockRadioGroup1);
    F_GerarParcelasContasPagar = this;
}

TF_GerarParcelasContasPagar::~TF_GerarParcelasContasPagar() {
    if (F_GerarParcelasContasPagar == this) F_GerarParcelasContasPagar = nullptr;
}

TF_Titulo_Pagar_Detalhe& TF_GerarParcelasContasPagar::Dialogo() const {
    TF_Titulo_Pagar_Detalhe* d = Detalhe ? Detalhe : F_Titulo_Pagar_Detalhe;
    if (!d || !d->MainTable || !d->MainTable->Active() || d->MainTable->IsEmpty())
        throw rtl::Exception("Não há título a pagar aberto para gerar parcelas.");
    return *d;
}

void TF_GerarParcelasContasPagar::FormShow(ui::Component* Sender) {
    TF_Single_Form::FormShow(Sender);
    int n = 0;
    if (rtl::TryStrToInt(rtl::Trim(Edit1->Text()), n)) Edit1->Text = rtl::FormatFloat("####", n);
    v_new_sequencial = 0;
    cxRadioGroup1->ItemIndex = 0;
    Panel2->Visible = false;
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click(ui::Component*) {
    const int modo = AdrockRadioGroup1->ItemIndex();
    cxDateEdit1->Visible = modo == 0;
    edtDiaFixo->Visible = modo == 1;
    Label3->Visible = modo == 2;
    Edit2->Visible = modo == 2;
    if (modo == 0) {
        TF_Titulo_Pagar_Detalhe* d = Detalhe ? Detalhe : F_Titulo_Pagar_Detalhe;
        if (d && d->MainTable && d->MainTable->Active() && !d->MainTable->IsEmpty())
            cxDateEdit1->Date = d->MainTable->FieldByName("DATA_VENCIMENTO_ORIGINAL").AsDateTime();
    }
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click(ui::Component*) {
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    Panel2->Visible = previsao;
    if (!previsao) return;
    db::Query& t = *Dialogo().MainTable;
    EditEmpresaLocal->Text = Texto(t.FieldByName("CODIGO_EMPRESA_LOCAL"));
    EditEmpresaLocalExit(EditEmpresaLocal);
    cxDateEdit2->Date = Data(t.FieldByName("DATA_EMISSAO"));
}

void TF_GerarParcelasContasPagar::B_LocalClick(ui::Component*) {
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2(ui::Application);
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(
        "SELECT E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIS.EMPRESA E"
        " WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)",
        0, 1, 1, pgWordSearch);
    if (codigo.IsNullOrEmpty()) return;
    EditEmpresaLocal->Text = codigo.AsString();
    EditEmpresaLocalExit(EditEmpresaLocal);
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit(ui::Component*) {
    Label10->Caption = "";
    int codigo = 0;
    if (!rtl::TryStrToInt(rtl::Trim(EditEmpresaLocal->Text()), codigo)) return;
    auto q = ConsultaAberta(
        "SELECT Razao_social FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO",
        {{"CODIGO", codigo}});
    if (!q->IsEmpty()) Label10->Caption = q->Fields(0).AsString();
}

void TF_GerarParcelasContasPagar::Edit1Exit(ui::Component*) {
    if (!rtl::Trim(Edit1->Text()).empty()) return;
    ui::MessageDlg("Digite a quantidade de parcelas !", ui::MsgDlgType::mtError, ui::mbOK);
    Edit1->SetFocus();
}

void TF_GerarParcelasContasPagar::B_OKClick(ui::Component*) {
    if (ui::MessageDlg("Confirma a criação das parcelas?", ui::MsgDlgType::mtInformation, ui::mbYesNo) != ui::mrYes)
        return;
    TF_Titulo_Pagar_Detalhe& detalhe = Dialogo();
    db::Query& fonte = *detalhe.MainTable;
    // The source row and its rules are in the database first.
    if (detalhe.AtivaOuDesativa && fonte.FieldByName("DATA_BAIXA").IsNull() &&
        fonte.Editing())
        detalhe.Grava();

    // Every number is checked before anything is written; 0 is no count.
    const std::string contagem = rtl::Trim(Edit1->Text());
    if (contagem.empty() || (Inteiro(contagem) && std::stoll(contagem) == 0)) {
        ui::MessageDlg("Digite a quantidade de parcelas !", ui::MsgDlgType::mtError, ui::mbOK);
        Edit1->SetFocus();
        return;
    }
    const int n = rtl::StrToInt(contagem);
    const int modo = AdrockRadioGroup1->ItemIndex();
    const int prazo = modo == 2 ? rtl::StrToInt(rtl::Trim(Edit2->Text())) : 0;
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    int local = 0;
    if (previsao) {
        const char* falta = rtl::Trim(EditEmpresaLocal->Text()).empty() ? "É necessário informar a Empresa Local!  "
                            : cxDateEdit2->IsEmpty()                     ? "É necessário informar data de Emissão!  "
                                                                         : nullptr;
        if (falta) {
            ui::MessageDlg(falta, ui::MsgDlgType::mtError, ui::mbOK);
            return;
        }
        local = rtl::StrToInt(rtl::Trim(EditEmpresaLocal->Text()));
    }
    detalhe.Verifica_Rateio();

    const double origemSequencial = fonte.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    const double valor = fonte.FieldByName("VALOR").AsFloat();
    const std::string origem = previsao ? std::string("P") : fonte.FieldByName("ORIGEM").AsString();
    const rtl::TDateTime base = rtl::DateOf(cxDateEdit1->Date());

    std::vector<Parcela> parcelas;
    db::Query data("Data_Base");
    data.SQL.SetText("SELECT ADD_MONTHS(:BASE, :MESES) VENCIMENTO FROM DUAL");
    db::Query duplicado("Data_Base");
    duplicado.SQL.SetText(
        "SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE numero_titulo = :numero AND codigo_empresa = :empresa"
        " AND sequencial_especie_titulo = :especie AND codigo_fornecedor = :fornecedor");
    for (int i = 1; i <= n; ++i) {
        Parcela p;
        if (modo == 2) {
            p.vencimento = base + static_cast<double>(i) * prazo;
        } else if (modo == 1) {
            data.Close();
            data.ParamByName("BASE").SetAsDate(base);
            data.ParamByName("MESES").SetAsInteger(i);
            data.Open();
            p.vencimento = rtl::DateOf(data.Fields(0).AsDateTime());
        } else {
            p.vencimento = base;
        }
        p.numero = NumeroParcela(fonte.FieldByName("NUMERO_TITULO").AsString(), i);
        duplicado.Close();
        duplicado.ParamByName("numero").SetAsString(p.numero);
        for (const char* c : {"empresa", "especie", "fornecedor"}) duplicado.ParamByName(c).DataType = db::FieldType::Float;
        duplicado.ParamByName("empresa").SetValue(fonte.FieldByName("CODIGO_EMPRESA").Value());
        duplicado.ParamByName("especie").SetValue(fonte.FieldByName("SEQUENCIAL_ESPECIE_TITULO").Value());
        duplicado.ParamByName("fornecedor").SetValue(fonte.FieldByName("CODIGO_FORNECEDOR").Value());
        duplicado.Open();
        if (duplicado.Fields(0).AsInteger() > 0) {
            ui::MessageDlg("Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, "
                           "espécie e empresa!",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            return;
        }
        parcelas.push_back(p);
    }

    // The series is written whole or not at all.
    // Alone a transaction; inside the caller's a savepoint, so a failure
    // takes back this series only.
    TransacaoPontoSalvo transacao(db::Database::Get("Data_Base"), "PARCELAS_TITULO");
    rtl::ScopeExit desfaz([&] { v_new_sequencial = 0; });
    db::Query insere("Data_Base");
    insere.SQL.SetText(SQLInsereParcela());
    db::Query restante("Data_Base");
    restante.SQL.SetText(
        "SELECT NVL((N.VALOR_TOTAL - SUM(NVL(T.VALOR, 0))), 0) Valor_UtilmaParcela\n"
        "  FROM KORVA_MAT.NOTA_ENTRADA N, KORVA_FIN.TITULO_PAGAR T\n"
        " WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
        "   AND N.SEQUENCIAL_NOTA_ENTRADA = :NOTA\n"
        " GROUP BY N.VALOR_TOTAL");
    double ultimo = 0;
    for (size_t k = 0; k < parcelas.size(); ++k) {
        const Parcela& p = parcelas[k];
        v_numero_titulo = p.numero;
        const double sequencial = ProximoSequencial("korva_fin.sq_titulo_pagar");
        double valorParcela = valor;
        // Whatever is left of the invoice goes on the last instalment; the
        // earlier ones of this series are already in the session's view.
        if (origem != "P" && k + 1 == parcelas.size() && !fonte.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull()) {
            restante.Close();
            restante.ParamByName("NOTA").SetAsFloat(fonte.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat());
            restante.Open();
            if (!restante.IsEmpty() && Centavos(restante.Fields(0).AsFloat()) > 0) {
                valorParcela = Centavos(restante.Fields(0).AsFloat());
                Label7->Caption = rtl::FormatFloat("#,##0.00", valorParcela);
            }
        }
        insere.ParamByName("SEQUENCIAL").SetAsFloat(sequencial);
        insere.ParamByName("VENCIMENTO").SetAsDate(p.vencimento);
        insere.ParamByName("VALOR").SetAsFloat(valorParcela);
        insere.ParamByName("NUMERO").SetAsString(p.numero);
        insere.ParamByName("ORIGEM").SetAsString(origem);
        if (previsao) {
            insere.ParamByName("EMISSAO").SetAsDate(rtl::DateOf(cxDateEdit2->Date()));
            insere.ParamByName("LOCAL").SetAsFloat(local);
        } else {
            insere.ParamByName("EMISSAO").Clear();
            insere.ParamByName("EMISSAO").DataType = db::FieldType::Date;
            insere.ParamByName("LOCAL").Clear();
            insere.ParamByName("LOCAL").DataType = db::FieldType::Float;
        }
        insere.ParamByName("ORIGEM_SEQUENCIAL").SetAsFloat(origemSequencial);
        insere.ExecSQL();
        CopiaCustosParcela(sequencial, origemSequencial, valorParcela);
        ultimo = sequencial;
    }
    transacao.Confirma();
    desfaz.Release();
    v_new_sequencial = ultimo;
    ui::MessageDlg("Parcelas geradas com sucesso !", ui::MsgDlgType::mtInformation, ui::mbOK);
    if (Edit1->Visible()) Edit1->SetFocus();
}

void TF_GerarParcelasContasPagar::CopiaCustosParcela(double novo, double origem, double valor) {
    auto existe = ConsultaAberta(
        "SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :NOVO",
        {{"NOVO", novo}});
    if (existe->Fields(0).AsInteger() > 0) return;
    auto custos = ConsultaAberta(
        "SELECT CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR"
        " WHERE SEQUENCIAL_TITULO_PAGAR = :ORIGEM ORDER BY ID_CUSTO_TITULO_PAGAR",
        {{"ORIGEM", origem}});
    double soma = 0;
    for (custos->First(); !custos->Eof(); custos->Next()) soma += custos->FieldByName("VALOR").AsFloat();
    db::Query insere("Data_Base");
    insere.SQL.SetText(
        "INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, VALOR, CODIGO_EMPENHO,"
        " ORIGEM, ID_CUSTO_TITULO_PAGAR, ID_HISTORICO)"
        " VALUES (:NOVO, :OBJETO, :VALOR, :EMPENHO, :ORIGEM, KORVA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :HISTORICO)");
    for (const char* p : {"OBJETO", "EMPENHO", "HISTORICO"}) insere.ParamByName(p).DataType = db::FieldType::Float;
    insere.ParamByName("ORIGEM").DataType = db::FieldType::String;
    const int total = custos->RecordCount();
    int linha = 0;
    for (custos->First(); !custos->Eof(); custos->Next()) {
        ++linha;
        double v = custos->FieldByName("VALOR").AsFloat();
        // The whole difference sits on the last row, which may go negative.
        if (linha == total) v = Centavos(v - (soma - valor));
        insere.ParamByName("NOVO").SetAsFloat(novo);
        insere.ParamByName("OBJETO").SetValue(custos->FieldByName("CODIGO_OBJETO_CUSTO").Value());
        insere.ParamByName("VALOR").SetAsFloat(v);
        insere.ParamByName("EMPENHO").SetValue(custos->FieldByName("CODIGO_EMPENHO").Value());
        insere.ParamByName("ORIGEM").SetValue(custos->FieldByName("ORIGEM").Value());
        insere.ParamByName("HISTORICO").SetValue(custos->FieldByName("ID_HISTORICO").Value());
        insere.ExecSQL();
    }
}

}  // namespace korva
