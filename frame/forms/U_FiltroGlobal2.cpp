// The criteria grid (see U_FiltroGlobal2.h). Only the field names of the
// list's query, the twelve operators and the two connectors are written into
// the statement; every value the person typed goes in as a bound parameter.
#include "frame/forms/U_FiltroGlobal2.h"

#include "frame/forms/C_Global_Form.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_Dialogos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

namespace {

constexpr ui::TCursor crNo = -18;  // the "not allowed" cursor

struct Operador {
    const char* nome;
    const char* sql;
};
const Operador kOperadores[] = {
    {"IGUAL", "="},     {"DIFERENTE", "<>"},   {"MAIOR", ">"},    {"MAIOR IGUAL", ">="},
    {"MENOR", "<"},     {"MENOR IGUAL", "<="}, {"INICIADO", "LIKE"}, {"FINALIZADO", "LIKE"},
    {"CONTENDO", "LIKE"}, {"ENTRE", "BETWEEN"}, {"DENTRO", "IN"},   {"NULO", "IS NULL"},
};

bool CampoTexto(const db::Field& f) {
    return f.DataType() == db::FieldType::String || f.DataType() == db::FieldType::Memo;
}
bool CampoData(const db::Field& f) {
    return f.DataType() == db::FieldType::Date || f.DataType() == db::FieldType::DateTime;
}

// A typed value in the field's type: text, a dd/mm/yyyy date, or a number
// read with the pt-BR settings. Empty gives Null.
rtl::Variant Converte(const db::Field& campo, const std::string& texto) {
    std::string v = rtl::Trim(texto);
    if (v.empty()) return rtl::Null();
    if (CampoTexto(campo)) return rtl::Variant(v);
    if (CampoData(campo)) {
        rtl::TDateTime data = 0;
        if (!rtl::TryStrToDate(v, data)) {
            ui::MessageDlg("Data Inválida!\n\rFormato válido : DD/MM/AAAA", ui::MsgDlgType::mtError, ui::mbOK);
            rtl::Abort();
        }
        return rtl::Variant::FromDateTime(data);
    }
    switch (campo.DataType()) {
        case db::FieldType::Integer: {
            int64_t n = 0;
            if (!rtl::TryStrToInt64(v, n)) throw rtl::EConvertError("'" + v + "' não é um número inteiro válido");
            return rtl::Variant(static_cast<long long>(n));
        }
        case db::FieldType::Float:
        case db::FieldType::Currency: {
            double d = 0;
            if (!rtl::TryStrToFloat(v, d)) throw rtl::EConvertError("'" + v + "' não é um número válido");
            return rtl::Variant(d);
        }
        default: return rtl::Variant(v);
    }
}

}  // namespace

std::string TF_FiltroGlobal2::OperadorSQL(const std::string& operador) {
    for (const Operador& o : kOperadores)
        if (operador == o.nome) return o.sql;
    return {};
}

LinhaCriterio TF_FiltroGlobal2::MontaCriterio(bool primeiro, const std::string& conector, const db::Field& campo,
                                              const std::string& operador, const std::string& valor1,
                                              const std::string& valor2, int& indice) {
    std::string op = rtl::Trim(operador);
    std::string sql = OperadorSQL(op);
    if (sql.empty()) throw rtl::Exception("Operador inválido: " + operador);
    LinhaCriterio c;
    if (!primeiro) {
        std::string con = rtl::Trim(conector);
        if (con == "E") c.linha = "AND";
        else if (con == "OU") c.linha = "OR";
        else throw rtl::Exception("Conector inválido: " + conector);
    }
    c.linha += "  " + CampoCitado(campo.FieldName()) + " " + sql;
    auto parametro = [&](const rtl::Variant& valor) {
        std::string nome = "PFILTRO_" + std::to_string(++indice);
        c.parametros.emplace_back(nome, valor);
        return ":" + nome;
    };
    auto padrao = [&](const std::string& antes, const std::string& depois) {
        if (!CampoTexto(campo)) return Converte(campo, valor1);
        std::string v = rtl::Trim(valor1);
        return rtl::Variant(antes + v + depois);
    };
    if (op == "NULO") return c;
    if (op == "INICIADO") c.linha += " " + parametro(padrao("", "%"));
    else if (op == "FINALIZADO") c.linha += " " + parametro(padrao("%", ""));
    else if (op == "CONTENDO") c.linha += " " + parametro(padrao("%", "%"));
    else if (op == "ENTRE") {
        std::string a = parametro(Converte(campo, valor1));
        std::string b = parametro(Converte(campo, valor2));
        c.linha += " " + a + " AND " + b;
    } else if (op == "DENTRO") {
        std::string lista;
        size_t inicio = 0;
        for (;;) {
            size_t virgula = valor1.find(',', inicio);
            std::string elemento = valor1.substr(inicio, virgula == std::string::npos ? std::string::npos
                                                                                         : virgula - inicio);
            if (!lista.empty()) lista += ", ";
            lista += parametro(Converte(campo, elemento));
            if (virgula == std::string::npos) break;
            inicio = virgula + 1;
        }
        c.linha += " (" + lista + ")";
    } else {
        c.linha += " " + parametro(Converte(campo, valor1));
    }
    return c;
}

TF_FiltroGlobal2::TF_FiltroGlobal2(ui::Component* owner) : ui::Form(owner) {
    Name = "F_FiltroGlobal2";
    Caption = "Filtro";
    SetBounds(0, 0, 660, 390);
    BorderStyle = ui::FormBorderStyle::bsSingle;
    Position = ui::FormPosition::poScreenCenter;
    KeyPreview = true;
    Color = ui::clBtnFace;

    MontaBarraFerramentas(*this, this);
    B_OK = CriaBotaoBarra(this, ToolBar1, "B_OK", "&OK", "");
    B_Cancela = CriaBotaoBarra(this, ToolBar1, "B_Cancela", "&Cancela", "");

    Q_Criterio = std::make_unique<db::Query>("Data_Base");
    Q_Criterio->Name = "Q_Criterio";
    Q_Criterio->SQL.SetText(
        "SELECT ' ' CONECTOR, ' ' CAMPO, ' ' OPERADOR, ' ' VALOR1, ' ' VALOR2\n"
        "  FROM DUAL\n"
        " WHERE 1 = 0");
    Q_Criterio->AddField("CONECTOR", db::FieldType::String, 2);
    Q_Criterio->AddField("CAMPO", db::FieldType::String, 30);
    Q_Criterio->AddField("OPERADOR", db::FieldType::String, 15);
    Q_Criterio->AddField("VALOR1", db::FieldType::String, 40);
    Q_Criterio->AddField("VALOR2", db::FieldType::String, 40);
    Upd_Criterio = std::make_unique<db::UpdateSql>();
    Upd_Criterio->Name = "Upd_Criterio";
    Upd_Criterio->InsertSQL.SetText("/* inserido para permitir inserir */");
    Upd_Criterio->ModifySQL.SetText("/* inserido para permitir alterar */");
    Upd_Criterio->DeleteSQL.SetText("/* inserido para permitir excluir */");
    Q_Criterio->CachedUpdates = true;
    Q_Criterio->UpdateObject = Upd_Criterio.get();
    DS_Criterio = std::make_unique<db::DataSource>(Q_Criterio.get());
    DS_Criterio->Name = "DS_Criterio";
    QryTeste = std::make_unique<db::Query>("Data_Base");
    QryTeste->Name = "QryTeste";

    // The heading of the criteria, then one heading over each column of the rows.
    Label1 = desenho::Cria<ui::Label>(this, this, "Label1");
    Label1->Caption = "Critério de Seleção";
    Label1->SetBounds(8, 42, 200, 16);
    Label1->ParentFont = false;
    Label1->Font.Style = ui::fsBold;
    Label2 = desenho::Cria<ui::Label>(this, this, "Label2");
    Label2->Caption = "Campo";
    Label2->SetBounds(72, 62, 100, 16);
    Label3 = desenho::Cria<ui::Label>(this, this, "Label3");
    Label3->Caption = "Operador";
    Label3->SetBounds(282, 62, 100, 16);
    Label4 = desenho::Cria<ui::Label>(this, this, "Label4");
    Label4->Caption = "Valor";
    Label4->SetBounds(406, 62, 100, 16);

    DBCtrlGrid1 = desenho::Cria<ui::DBCtrlGrid>(this, this, "DBCtrlGrid1");
    DBCtrlGrid1->SetBounds(8, 80, 632, 232);
    DBCtrlGrid1->RowCount = 8;
    DBCtrlGrid1->DataSource = DS_Criterio.get();
    DBComboBox3 = desenho::Cria<ui::DBComboBox>(this, DBCtrlGrid1, "DBComboBox3");
    DBComboBox3->SetBounds(4, 3, 56, 21);
    DBComboBox3->Style = ui::ComboBoxStyle::csDropDownList;
    DBComboBox3->DataSource = DS_Criterio.get();
    DBComboBox3->DataField = "CONECTOR";
    DBComboBox3->Items = std::vector<std::string>{"E", "OU"};
    DBComboBox1 = desenho::Cria<ui::DBComboBox>(this, DBCtrlGrid1, "DBComboBox1");
    DBComboBox1->SetBounds(64, 3, 206, 21);
    DBComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
    DBComboBox1->DataSource = DS_Criterio.get();
    DBComboBox1->DataField = "CAMPO";
    DBComboBox2 = desenho::Cria<ui::DBComboBox>(this, DBCtrlGrid1, "DBComboBox2");
    DBComboBox2->SetBounds(274, 3, 120, 21);
    DBComboBox2->Style = ui::ComboBoxStyle::csDropDownList;
    DBComboBox2->Sorted = true;
    DBComboBox2->DataSource = DS_Criterio.get();
    DBComboBox2->DataField = "OPERADOR";
    DBComboBox2->Items = std::vector<std::string>{"CONTENDO", "DENTRO",     "DIFERENTE", "ENTRE",
                                                  "FINALIZADO", "IGUAL",    "INICIADO",  "MAIOR",
                                                  "MAIOR IGUAL", "MENOR",   "MENOR IGUAL", "NULO"};
    DBEdit1 = desenho::Cria<ui::DBEdit>(this, DBCtrlGrid1, "DBEdit1");
    DBEdit1->SetBounds(398, 3, 108, 21);
    DBEdit1->DataSource = DS_Criterio.get();
    DBEdit1->DataField = "VALOR1";
    DBEdit2 = desenho::Cria<ui::DBEdit>(this, DBCtrlGrid1, "DBEdit2");
    DBEdit2->SetBounds(510, 3, 108, 21);
    DBEdit2->DataSource = DS_Criterio.get();
    DBEdit2->DataField = "VALOR2";

    DBNavigator1 = desenho::Cria<ui::Panel>(this, this, "DBNavigator1");
    DBNavigator1->SetBounds(8, 316, 52, 25);
    DBNavigator1->BevelOuter = ui::BevelCut::bvNone;
    DBNavigator1->Caption = "";
    DBNavigator1Insert = desenho::Cria<ui::SpeedButton>(this, DBNavigator1, "DBNavigator1Insert");
    DBNavigator1Insert->Caption = "+";
    DBNavigator1Insert->Hint = "Inserir registro";
    DBNavigator1Insert->SetBounds(0, 0, 25, 25);
    DBNavigator1Delete = desenho::Cria<ui::SpeedButton>(this, DBNavigator1, "DBNavigator1Delete");
    DBNavigator1Delete->Caption = "-";
    DBNavigator1Delete->Hint = "Excluir registro";
    DBNavigator1Delete->SetBounds(26, 0, 25, 25);

    B_OK->OnClick = ui::Bind(this, &TF_FiltroGlobal2::B_OKClick);
    B_Cancela->OnClick = ui::Bind(this, &TF_FiltroGlobal2::B_CancelaClick);
    Q_Criterio->OnNewRecord = [this](db::Dataset& d) { Q_CriterioNewRecord(d); };
    Q_Criterio->FieldByName("OPERADOR").OnChange = [this](db::Field& f) { OPERADORChange(f); };
    DBEdit1->OnClick = ui::Bind(this, &TF_FiltroGlobal2::DBEdit1Click);
    DBEdit2->OnClick = ui::Bind(this, &TF_FiltroGlobal2::DBEdit2Click);
    DBEdit2->OnDblClick = ui::Bind(this, &TF_FiltroGlobal2::DBEdit2Click);
    DBEdit2->OnEnter = ui::Bind(this, &TF_FiltroGlobal2::DBEdit2Click);
    DBNavigator1Insert->OnClick = [this](ui::Component*) {
        if (!Q_Criterio->Active()) Q_Criterio->Open();
        Q_Criterio->Insert();
    };
    // The navigator deletes without asking.
    DBNavigator1Delete->OnClick = [this](ui::Component*) {
        if (Q_Criterio->Active() && !Q_Criterio->IsEmpty()) Q_Criterio->Delete();
    };
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() {
    // The controls refer to the data source: detach them before it goes.
    for (ui::DBComboBox* c : {DBComboBox1, DBComboBox2, DBComboBox3}) c->DataSource = nullptr;
    for (ui::DBEdit* e : {DBEdit1, DBEdit2}) e->DataSource = nullptr;
    DBCtrlGrid1->DataSource = nullptr;
}

void TF_FiltroGlobal2::B_OKClick(ui::Component*) {
    DefocusControl();
    ModalResult = ui::mrOk;
}

void TF_FiltroGlobal2::B_CancelaClick(ui::Component*) { ModalResult = ui::mrCancel; }

void TF_FiltroGlobal2::Q_CriterioNewRecord(db::Dataset& DataSet) {
    DataSet.FieldByName("CONECTOR").SetAsString("E");
    DataSet.FieldByName("OPERADOR").SetAsString("IGUAL");
    if (DataSet.FieldByName("CAMPO").IsNull()) DataSet.FieldByName("CAMPO").SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::OPERADORChange(db::Field& Sender) {
    db::Dataset& d = *Sender.DataSet();
    std::string op = Sender.AsString();
    if (op == "NULO") d.FieldByName("VALOR1").Clear();
    if (op != "ENTRE") d.FieldByName("VALOR2").Clear();
}

void TF_FiltroGlobal2::DBEdit1Click(ui::Component*) {
    bool nulo = Q_Criterio->Active() && Q_Criterio->FieldByName("OPERADOR").AsString() == "NULO";
    DBEdit1->ReadOnly = nulo;
    DBEdit1->Cursor = nulo ? crNo : ui::crIBeam;
}

void TF_FiltroGlobal2::DBEdit2Click(ui::Component*) {
    bool entre = Q_Criterio->Active() && Q_Criterio->FieldByName("OPERADOR").AsString() == "ENTRE";
    DBEdit2->ReadOnly = !entre;
    DBEdit2->Cursor = entre ? ui::crIBeam : crNo;
}

void TF_FiltroGlobal2::DaParametros(db::Query& query, const std::vector<LinhaCriterio>& criterios) {
    for (int i = 0; i < query.ParamCount(); ++i) {
        db::Param& p = query.Params[i];
        if (const db::Param* kept = ParametersValues.FindParam(p.Name)) {
            p.DataType = kept->DataType;
            p.Value = kept->Value;
        }
    }
    for (const LinhaCriterio& c : criterios)
        for (const auto& [nome, valor] : c.parametros) {
            db::Param& p = query.ParamByName(nome);
            p.DataType = db::FieldType::Unknown;
            p.SetValue(valor);
        }
}

bool TF_FiltroGlobal2::TestaCriterio(const std::vector<std::string>& linhas,
                                     const std::vector<LinhaCriterio>& criterios, bool algum) {
    try {
        QryTeste->Close();
        TrocaLinhasSQL(*QryTeste, linhas, {algum ? "AND 1 = 0" : "WHERE 1 = 0"});
        DaParametros(*QryTeste, criterios);
        QryTeste->Open();
        QryTeste->Close();
        return true;
    } catch (const rtl::Exception&) {
        QryTeste->Close();
        return false;
    }
}

void TF_FiltroGlobal2::Filtro(db::Query*& MTable) {
    std::vector<std::string> campos = NomesCampos(*MTable);
    DBComboBox1->Items = campos;
    CampoDefault = campos.empty() ? std::string() : campos.front();
    ParametersValues = MTable->Params;

    linhas_ = MTable->SQL.Lines();
    if (!Q_Criterio->Active()) Q_Criterio->Open();
    Q_Criterio->First();
    OK = false;
    if (ShowModal() != ui::mrOk) return;
    Q_Criterio->CheckBrowseMode();

    std::vector<std::string> linhas = linhas_;
    std::vector<std::string> cauda;
    int ordem = UltimaLinhaCom(linhas, kClausulaOrderBy);
    if (ordem >= 0) {
        cauda.assign(linhas.begin() + ordem, linhas.end());
        linhas.resize(ordem);
    }
    int onde = UltimaLinhaCom(linhas, kClausulaWhere);
    if (onde >= 0) linhas.resize(onde);

    std::vector<LinhaCriterio> criterios;
    try {
        int indice = 0;
        Q_Criterio->DisableControls();
        db::Bookmark atual = Q_Criterio->GetBookmark();
        struct Volta {
            db::Query& q;
            db::Bookmark b;
            ~Volta() {
                if (q.BookmarkValid(b)) q.GotoBookmark(b);
                q.EnableControls();
            }
        } volta{*Q_Criterio, atual};
        for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next()) {
            std::string nome = rtl::Trim(Q_Criterio->FieldByName("CAMPO").AsString());
            db::Field* campo = MTable->FindField(nome);
            if (!campo) throw rtl::Exception("Campo inválido: " + nome);
            bool primeiro = criterios.empty();
            criterios.push_back(MontaCriterio(primeiro, Q_Criterio->FieldByName("CONECTOR").AsString(), *campo,
                                              Q_Criterio->FieldByName("OPERADOR").AsString(),
                                              Q_Criterio->FieldByName("VALOR1").AsString(),
                                              Q_Criterio->FieldByName("VALOR2").AsString(), indice));
            if (primeiro) {
                linhas.push_back(kClausulaWhere);
                linhas.push_back("WHERE ");
            }
            linhas.push_back(criterios.back().linha);
        }
    } catch (const rtl::EAbort&) {
        return;  // an unreadable date: its message was shown
    } catch (const rtl::Exception&) {
        ui::MessageDlg("Erro no Critério de Seleção!", ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }

    if (!TestaCriterio(linhas, criterios, !criterios.empty())) {
        ui::MessageDlg("Erro no Critério de Seleção!", ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    MTable->Close();
    TrocaLinhasSQL(*MTable, linhas, cauda);
    DaParametros(*MTable, criterios);
    MTable->Open();
    OK = true;
}

}  // namespace korva
