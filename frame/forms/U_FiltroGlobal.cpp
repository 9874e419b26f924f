// The criterion editor (see U_FiltroGlobal.h). The condition the person
// writes is the dialog's feature, so it stays free text; it runs only as one
// parenthesised condition of the wrapped statement (CondicaoIsolada refuses
// text that would leave it), and the statement is tried before it is used.
#include "frame/forms/U_FiltroGlobal.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "frame/forms/C_Global_Form.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_Dialogos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

namespace korva {

namespace {

const char* const kErroFiltro = "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r";
const char* const kSelecioneCampo = "Selecione um campo disponível!";

// The server's message of a refused statement, without the statement the
// database layer names after it.
std::string MensagemDoServidor(const std::string& erro) {
    const size_t at = erro.find("\nStatement: ");
    return at == std::string::npos ? erro : erro.substr(0, at);
}

// What the clerk reads of a criterion the server refused, by the server's
// error code: the raw text (English, with the statement) goes only to the
// program's log.
std::string MotivoDoServidor(const db::EDatabaseError& e) {
    const std::string texto = MensagemDoServidor(e.Message);
    int codigo = e.Code;
    const size_t ora = texto.find("ORA-");
    if (codigo == 0 && ora != std::string::npos) codigo = std::atoi(texto.c_str() + ora + 4);
    if (codigo < 0) codigo = -codigo;
    // The message the server's own rules raise is already the clerk's.
    if (codigo >= 20000 && codigo <= 20999 && ora != std::string::npos) {
        const size_t dois = texto.find(':', ora);
        std::string m = dois == std::string::npos ? texto : rtl::Trim(texto.substr(dois + 1));
        const size_t outra = m.find("ORA-");
        return rtl::Trim(outra == std::string::npos ? m : m.substr(0, outra));
    }
    auto entre = [&](int a, int b) { return codigo >= a && codigo <= b; };
    if (codigo == 904) {
        const size_t a = texto.find('"', ora == std::string::npos ? 0 : ora);
        const size_t b = a == std::string::npos ? a : texto.find('"', a + 1);
        const std::string nome = b == std::string::npos ? std::string() : texto.substr(a + 1, b - a - 1);
        return (nome.empty() ? std::string("Um campo citado") : "O campo \"" + nome + "\"") +
               " não existe nesta lista. Use um dos campos disponíveis.";
    }
    if (codigo == 1722) return "Um texto foi comparado a um campo numérico.";
    if (codigo == 1756) return "Um texto entre aspas não foi fechado.";
    if (entre(1830, 1899)) return "Uma data do critério não está no formato DD/MM/AAAA.";
    if (codigo == 1476) return "O critério tem uma divisão por zero.";
    if (entre(900, 999) || entre(1740, 1799)) return "O critério tem um erro de escrita: confira parênteses, aspas e operadores.";
    return "O servidor recusou o critério de seleção.";
}

std::string Literal(const std::string& texto) {
    return "'" + rtl::StringReplace(texto, "'", "''", rtl::rfReplaceAll) + "'";
}

// "CAMPO desc" -> "CAMPO", true.
std::string SemDesc(const std::string& entrada, bool* descendente = nullptr) {
    std::string e = rtl::Trim(entrada);
    bool desc = e.size() > 5 && rtl::SameText(e.substr(e.size() - 5), " desc");
    if (desc) e = rtl::Trim(e.substr(0, e.size() - 5));
    if (descendente) *descendente = desc;
    return e;
}

void InsereOrdenado(ui::ListView* lista, const std::string& nome) {
    std::vector<std::string> nomes;
    for (int i = 0; i < lista->ItemCount(); ++i) nomes.push_back(lista->Item(i).Caption);
    nomes.push_back(nome);
    std::sort(nomes.begin(), nomes.end());
    lista->ClearItems();
    for (const std::string& n : nomes) lista->AddItem(n);
}

}  // namespace

TF_FiltroGlobal::TF_FiltroGlobal(ui::Component* owner) : ui::Form(owner) {
    Name = "F_FiltroGlobal";
    Caption = "Filtro";
    SetBounds(0, 0, 560, 420);
    BorderStyle = ui::FormBorderStyle::bsDialog;
    Position = ui::FormPosition::poScreenCenter;
    KeyPreview = true;
    Color = ui::clBtnFace;
    EnterRule = RegraTeclaEnter(BaseTeclaEnter::Filter);

    MontaBarraFerramentas(*this, this);
    B_OK = CriaBotaoBarra(this, ToolBar1, "B_OK", "&OK", "");
    B_Cancela = CriaBotaoBarra(this, ToolBar1, "B_Cancela", "&Cancela", "");

    PageControl1 = desenho::Cria<ui::PageControl>(this, this, "PageControl1");
    PageControl1->SetBounds(0, 37, 560, 383);
    PageControl1->Align = ui::Align::alClient;
    TS_Criterio = desenho::Cria<ui::TabSheet>(this, nullptr, "TS_Criterio");
    TS_Criterio->PageControl = PageControl1;
    TS_Criterio->Caption = "Critério de Seleção";
    TS_Classificacao = desenho::Cria<ui::TabSheet>(this, nullptr, "TS_Classificacao");
    TS_Classificacao->PageControl = PageControl1;
    TS_Classificacao->Caption = "Classificação";
    PageControl1->ActivePage = TS_Criterio;

    Label1 = desenho::Cria<ui::Label>(this, TS_Criterio, "Label1");
    Label1->Caption = "Campos disponíveis";
    Label1->SetBounds(8, 6, 150, 16);
    ListFieldWhere = desenho::Cria<ui::ListView>(this, TS_Criterio, "ListFieldWhere");
    ListFieldWhere->ViewStyle = ui::ViewStyle::vsList;
    ListFieldWhere->ReadOnly = true;
    ListFieldWhere->SetBounds(8, 24, 180, 280);

    GroupBox1 = desenho::Cria<ui::GroupBox>(this, TS_Criterio, "GroupBox1");
    GroupBox1->Caption = "Operadores";
    GroupBox1->SetBounds(196, 6, 340, 104);
    CriaItensDialogo<ui::SpeedButton>(
        this, GroupBox1,
        {
            {&B_Igual, "B_Igual", "=", "Igual"},
            {&B_Diferente, "B_Diferente", "<>", "Diferente"},
            {&B_Menor, "B_Menor", "<", "Menor"},
            {&B_Maior, "B_Maior", ">", "Maior"},
            {&B_MenorIgual, "B_MenorIgual", "<=", "Menor ou Igual"},
            {&B_MaiorIgual, "B_MaiorIgual", ">=", "Maior ou Igual"},
            {&B_AbreParenteses, "B_AbreParenteses", "(", "Abre Parênteses"},
            {&B_FechaParenteses, "B_FechaParenteses", ")", "Fecha Parênteses"},
            {&B_E, "B_E", "E", ""},
            {&B_OU, "B_OU", "OU", ""},
            {&B_Iniciado, "B_Iniciado", "Iniciado por", ""},
            {&B_Finalizado, "B_Finalizado", "Finalizado por", ""},
            {&B_Contendo, "B_Contendo", "Contendo", ""},
            {&B_Periodo, "B_Periodo", "Período", ""},
        },
        [](ui::SpeedButton* botao, int i) {
            if (i < 10) botao->SetBounds(8 + (i % 5) * 65, 18 + (i / 5) * 26, 61, 24);
            else botao->SetBounds(8 + (i - 10) * 81, 70, 78, 24);
        });

    Label2 = desenho::Cria<ui::Label>(this, TS_Criterio, "Label2");
    Label2->Caption = "Critério";
    Label2->SetBounds(196, 116, 100, 16);
    MemoWhere = desenho::Cria<ui::Memo>(this, TS_Criterio, "MemoWhere");
    MemoWhere->SetBounds(196, 134, 340, 136);
    MemoWhere->ScrollBars = 2;
    B_Limpar = desenho::Cria<ui::Button>(this, TS_Criterio, "B_Limpar");
    B_Limpar->Caption = "&Limpar";
    B_Limpar->SetBounds(380, 278, 75, 25);
    B_Restaurar = desenho::Cria<ui::Button>(this, TS_Criterio, "B_Restaurar");
    B_Restaurar->Caption = "&Restaurar";
    B_Restaurar->SetBounds(461, 278, 75, 25);

    Label3 = desenho::Cria<ui::Label>(this, TS_Classificacao, "Label3");
    Label3->Caption = "Campos disponíveis";
    Label3->SetBounds(8, 6, 150, 16);
    ListFieldOrder = desenho::Cria<ui::ListView>(this, TS_Classificacao, "ListFieldOrder");
    ListFieldOrder->ViewStyle = ui::ViewStyle::vsList;
    ListFieldOrder->ReadOnly = true;
    ListFieldOrder->SetBounds(8, 24, 200, 280);
    Label4 = desenho::Cria<ui::Label>(this, TS_Classificacao, "Label4");
    Label4->Caption = "Classificar por";
    Label4->SetBounds(332, 6, 150, 16);
    ListFieldOrderSelect = desenho::Cria<ui::ListView>(this, TS_Classificacao, "ListFieldOrderSelect");
    ListFieldOrderSelect->ViewStyle = ui::ViewStyle::vsList;
    ListFieldOrderSelect->ReadOnly = true;
    ListFieldOrderSelect->SetBounds(332, 24, 200, 280);
    B_adiciona = desenho::Cria<ui::Button>(this, TS_Classificacao, "B_adiciona");
    B_adiciona->Caption = "&Adiciona >>";
    B_adiciona->SetBounds(222, 100, 100, 25);
    B_Remove = desenho::Cria<ui::Button>(this, TS_Classificacao, "B_Remove");
    B_Remove->Caption = "<< &Remove";
    B_Remove->SetBounds(222, 132, 100, 25);
    ckDesc = desenho::Cria<ui::CheckBox>(this, TS_Classificacao, "ckDesc");
    ckDesc->Caption = "Decrescente";
    ckDesc->SetBounds(222, 170, 100, 17);

    Query1 = std::make_unique<db::Query>("Data_Base");
    Query1->Name = "Query1";

    B_OK->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_OKClick);
    B_Cancela->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_CancelaClick);
    for (ui::SpeedButton* b : {B_Igual, B_Diferente, B_Menor, B_Maior, B_MenorIgual, B_MaiorIgual})
        b->OnClick = ui::Bind(this, &TF_FiltroGlobal::OperadorComparacaoClick);
    for (ui::SpeedButton* b : {B_Iniciado, B_Finalizado, B_Contendo})
        b->OnClick = ui::Bind(this, &TF_FiltroGlobal::OperadorTextoClick);
    for (ui::SpeedButton* b : {B_E, B_OU, B_AbreParenteses, B_FechaParenteses})
        b->OnClick = ui::Bind(this, &TF_FiltroGlobal::ConectorClick);
    B_Periodo->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_PeriodoClick);
    B_Limpar->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_LimparClick);
    B_Restaurar->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_RestaurarClick);
    B_adiciona->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_adicionaClick);
    ListFieldOrder->OnDblClick = ui::Bind(this, &TF_FiltroGlobal::B_adicionaClick);
    B_Remove->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_RemoveClick);
    ListFieldOrderSelect->OnDblClick = ui::Bind(this, &TF_FiltroGlobal::B_RemoveClick);
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

std::string TF_FiltroGlobal::OrdemCommaText() const {
    rtl::TStringList lista;
    for (int i = 0; i < ListFieldOrderSelect->ItemCount(); ++i) lista.Add(ListFieldOrderSelect->Item(i).Caption);
    return lista.CommaText();
}

void TF_FiltroGlobal::SetOrdemCommaText(const std::string& texto) {
    rtl::TStringList lista;
    lista.SetCommaText(texto);
    ListFieldOrderSelect->ClearItems();
    for (int i = 0; i < lista.Count(); ++i) ListFieldOrderSelect->AddItem(lista[i]);
}

std::string TF_FiltroGlobal::Filtro(db::Query*& MainTable, bool Oculto) {
    MTable = MainTable;
    oculto_ = Oculto;
    ParametersValues.clear();
    ParametersCount = MTable->ParamCount();
    for (int i = 0; i < ParametersCount; ++i) {
        const db::Param& p = MTable->Params[i];
        ParametersValues.push_back({p.Value, p.Name, p.DataType});
    }

    std::vector<std::string> campos = NomesCampos(*MTable);
    std::sort(campos.begin(), campos.end());
    std::vector<std::string> escolhidos;
    for (int i = 0; i < ListFieldOrderSelect->ItemCount(); ++i) {
        std::string nome = SemDesc(ListFieldOrderSelect->Item(i).Caption);
        escolhidos.push_back(nome);
    }
    ListFieldWhere->ClearItems();
    ListFieldOrder->ClearItems();
    for (const std::string& c : campos) {
        ListFieldWhere->AddItem(c);
        bool usado = std::any_of(escolhidos.begin(), escolhidos.end(), [&](const std::string& e) {
            return e == c || e == CampoCitado(c);
        });
        if (!usado) ListFieldOrder->AddItem(c);
    }
    StrWhere = MemoWhere->Text();

    if (Oculto) {
        B_OKClick(B_OK);
        return ResultCommand;
    }
    if (ShowModal() == ui::mrOk) return ResultCommand;
    return MTable->SQL.Text();
}

void TF_FiltroGlobal::B_OKClick(ui::Component*) {
    const std::string criterio = rtl::Trim(MemoWhere->Text());
    const std::string extra = rtl::Trim(CONDICAO_EXTRA);
    std::string motivo;
    if (!CondicaoIsolada(criterio, &motivo)) {
        ui::MessageDlg(kErroFiltro + motivo, ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }

    std::string condicao;
    if (!extra.empty() && !criterio.empty()) condicao = "(" + criterio + ") AND (" + extra + ")";
    else if (!criterio.empty()) condicao = "(" + criterio + ")";
    else if (!extra.empty()) condicao = "(" + extra + ")";

    std::string ordem;
    for (int i = 0; i < ListFieldOrderSelect->ItemCount(); ++i) {
        const std::string& entrada = ListFieldOrderSelect->Item(i).Caption;
        bool desc = false;
        std::string nome = SemDesc(entrada, &desc);
        // The ordering comes back from the caller as text: only field names
        // may reach the statement.
        if (!NomeDeCampoValido(nome)) {
            ui::MessageDlg(kErroFiltro + ("Classificação inválida: " + entrada), ui::MsgDlgType::mtError, ui::mbOK);
            rtl::Abort();
        }
        if (!ordem.empty()) ordem += ",";
        if (desc) ordem += (nome.front() == '"' ? nome : "\"" + nome + "\"") + " desc";
        else ordem += nome;
    }

    const std::string base = "SELECT * FROM ( " + SQL_MAINTABLE + ") X";
    const std::string ordenacao = ordem.empty() ? "" : std::string(kClausulaOrderBy) + " order by " + ordem;
    std::string teste = base + (condicao.empty() ? " where 1 = 0" : " where " + condicao + " and 1 = 0") + ordenacao;
    ResultCommand = base + (condicao.empty() ? "" : " where " + condicao) +
                    (ordem.empty() ? "" : std::string(kClausulaOrderBy) + " order by " + ordem);

    try {
        Query1->Close();
        Query1->SQL.SetText(teste);
        for (const ValorParametroFiltro& v : ParametersValues) {
            if (db::Param* p = Query1->Params.FindParam(v.Nome)) {
                p->DataType = v.Tipo;
                p->Value = v.Valor;
            }
        }
        Query1->Open();
        Query1->Close();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const db::EDatabaseError& e) {
        Query1->Close();
        // The clerk reads what is wrong in Portuguese; the server's own text
        // and the statement tried go to the program's log.
        std::clog << "Filtro recusado pelo servidor: " << e.Message << std::endl;
        ui::MessageDlg(kErroFiltro + MotivoDoServidor(e), ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    } catch (const rtl::Exception& e) {
        Query1->Close();
        ui::MessageDlg(kErroFiltro + e.Message, ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (Modal()) ModalResult = ui::mrOk;
}

void TF_FiltroGlobal::B_CancelaClick(ui::Component*) { ModalResult = ui::mrCancel; }

std::string TF_FiltroGlobal::CampoSelecionado() const {
    int i = ListFieldWhere->ItemIndex();
    return i < 0 ? std::string() : ListFieldWhere->Item(i).Caption;
}

void TF_FiltroGlobal::Acrescenta(const std::string& texto) { MemoWhere->Text = MemoWhere->Text() + texto; }

std::string TF_FiltroGlobal::FormataValor(const std::string& valor) {
    db::Field* campo = MTable ? MTable->FindField(CampoSelecionado()) : nullptr;
    if (!campo) return valor;
    switch (campo->DataType()) {
        case db::FieldType::String:
        case db::FieldType::Memo: return Literal(valor);
        case db::FieldType::Date:
        case db::FieldType::DateTime: {
            rtl::TDateTime data = 0;
            if (!rtl::TryStrToDate(rtl::Trim(valor), data)) {
                ui::MessageDlg("Data Inválida!\n\rEstilo válido : DD/MM/AAAA", ui::MsgDlgType::mtError, ui::mbOK);
                rtl::Abort();
            }
            return "TO_DATE('" + rtl::FormatDateTime("dd/mm/yyyy", data) + "', 'DD-MM-YYYY')";
        }
        default: return valor;
    }
}

void TF_FiltroGlobal::OperadorComparacaoClick(ui::Component* Sender) {
    struct Operador {
        ui::SpeedButton* botao;
        const char* sql;
        const char* titulo;
    };
    const Operador operadores[] = {
        {B_Igual, "=", "Valor igual a"},           {B_Diferente, "<>", "Diferente de"},
        {B_Menor, "<", "Menor que"},               {B_Maior, ">", "Maior que"},
        {B_MenorIgual, "<=", "Menor ou igual a"}, {B_MaiorIgual, ">=", "Maior ou igual a"},
    };
    for (const Operador& o : operadores) {
        if (o.botao != Sender) continue;
        std::string campo = CampoSelecionado();
        if (campo.empty()) {
            ui::MessageDlg(kSelecioneCampo, ui::MsgDlgType::mtError, ui::mbOK);
            return;
        }
        std::string valor = ui::InputBox(o.titulo, "", "");
        if (valor.empty()) return;
        Acrescenta(" \"" + campo + "\" " + o.sql + " " + FormataValor(valor));
        return;
    }
}

void TF_FiltroGlobal::OperadorTextoClick(ui::Component* Sender) {
    std::string campo = CampoSelecionado();
    if (campo.empty()) throw rtl::Exception("Nenhum campo foi selecionado !");
    auto* botao = static_cast<ui::SpeedButton*>(Sender);
    std::string valor = rtl::Trim(ui::InputBox(botao->Caption(), "", ""));
    if (valor.empty()) return;
    std::string padrao;
    if (Sender == B_Iniciado) padrao = valor + "%";
    else if (Sender == B_Contendo) padrao = "%" + valor + "%";
    else padrao = "%" + valor;
    Acrescenta(" \"" + campo + "\" like " + Literal(padrao));
}

void TF_FiltroGlobal::B_PeriodoClick(ui::Component*) {
    std::string campo = CampoSelecionado();
    if (campo.empty()) {
        ui::MessageDlg(kSelecioneCampo, ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    std::string inicial = FormataValor(ui::InputBox("Valor Inicial", "", ""));
    std::string final_ = FormataValor(ui::InputBox("Valor Final", "", ""));
    Acrescenta(" \"" + campo + "\" BETWEEN " + inicial + " AND " + final_);
}

void TF_FiltroGlobal::ConectorClick(ui::Component* Sender) {
    if (Sender == B_E) Acrescenta(" AND ");
    else if (Sender == B_OU) Acrescenta(" OR ");
    else if (Sender == B_AbreParenteses) Acrescenta(" ( ");
    else if (Sender == B_FechaParenteses) Acrescenta(" ) ");
}

void TF_FiltroGlobal::B_LimparClick(ui::Component*) { MemoWhere->Text = std::string(); }

void TF_FiltroGlobal::B_RestaurarClick(ui::Component*) { MemoWhere->Text = StrWhere; }

void TF_FiltroGlobal::B_adicionaClick(ui::Component*) {
    int i = ListFieldOrder->ItemIndex();
    if (i < 0) return;
    std::string nome = ListFieldOrder->Item(i).Caption;
    ListFieldOrderSelect->AddItem(ckDesc->Checked() ? nome + " desc" : nome);
    ListFieldOrder->DeleteItem(i);
}

void TF_FiltroGlobal::B_RemoveClick(ui::Component*) {
    int i = ListFieldOrderSelect->ItemIndex();
    if (i < 0) return;
    std::string nome = SemDesc(ListFieldOrderSelect->Item(i).Caption);
    ListFieldOrderSelect->DeleteItem(i);
    InsereOrdenado(ListFieldOrder, nome);
}

}  // namespace korva
