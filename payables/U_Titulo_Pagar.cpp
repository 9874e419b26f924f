// The payables form: its design, its creation and destruction (which
// replace the global detail and payment-date dialogs), the opening of the
// selection, the change command with its approval lock, and the list view
// (search, status boxes, listing, cheque request, delete).
#include "payables/U_Titulo_Pagar.h"

#include <utility>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/dataset.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Titulo_Pagar* F_Titulo_Pagar = nullptr;

EditorNotaTitulos& EditorNotaEntrada() {
    static EditorNotaTitulos editor;
    return editor;
}

namespace {

using namespace desenho;

// Every optional section of the selection.
std::vector<std::string> TodasSecoes() {
    std::vector<std::string> s;
    for (size_t i = 0; i < CamposBusca().size(); ++i)
        s.push_back(std::string("CRITERIO-") + (i < 10 ? "0" : "") + std::to_string(i));
    for (const char* n : {"CRITERIO-A", "CRITERIO-B", "CRITERIO-C", "CRITERIO-D", "CRITERIO-E", "CRITERIO-U",
                          "CRITERIO-U2", "CRITERIO-R", "CRITERIO-F"})
        s.push_back(n);
    return s;
}

// The sections the status boxes switch on (open, settled, overdue).
struct SecoesSituacao {
    const char* aberto;
    const char* liquidado;
    const char* vencido;
    std::vector<std::string> secoes;
};
const SecoesSituacao kSecoesSituacao[] = {
    {"S", "N", "N", {"CRITERIO-A", "CRITERIO-B"}}, {"S", "S", "N", {"CRITERIO-F"}},
    {"S", "N", "S", {"CRITERIO-A"}},               {"N", "S", "N", {"CRITERIO-D"}},
    {"N", "S", "S", {"CRITERIO-C"}},               {"N", "N", "S", {"CRITERIO-A", "CRITERIO-C"}},
};

// A user without the right to see everybody's payables (no employee row,
// or visualizar_titulo_pagar 0) sees only his own.
bool RestringeTitulosDoUsuario() {
    const rtl::Variant v = ValorConsulta(
        "SELECT /*PRG #4043*/ NVL(VISUALIZAR_TITULO_PAGAR, 0) FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :u",
        {{"u", rtl::Trim(UsuarioBanco())}});
    return v.IsNullOrEmpty() || v.AsInteger() == 0;
}

std::string SN(bool v) { return v ? "S" : "N"; }

const std::vector<std::string> kOperadores = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
const std::vector<std::string> kOperadoresExatos = {"=", "<", "<=", ">", ">=", "<>"};

}  // namespace

TF_Titulo_Pagar::TF_Titulo_Pagar(ui::Component* owner) : TF_EntryGrid2(owner) {
    Name = "F_Titulo_Pagar";
    Caption = "Títulos a Pagar";
    SetBounds(0, 0, 900, 560);
    Position = ui::FormPosition::poScreenCenter;

    sql_titulo_pagar = TextoTituloPagar();
    Q_TituloPagar = CriaConsulta(this, "Q_TituloPagar");
    Q_TituloPagar->SQL.SetText(sql_titulo_pagar);
    Q_TituloPagar->CachedUpdates = true;
    Q_TituloPagar->UpdateObject = &UpdateSQL1;
    UpdateSQL1.Name = "UpdateSQL1";
    MontaGravacaoTituloPagar(UpdateSQL1);
    DS_TituloPagar = std::make_unique<db::DataSource>(Q_TituloPagar);
    DS_TituloPagar->Name = "DS_TituloPagar";
    Q_TituloPagar->AfterInsert = [this](db::Dataset& d) { Q_TituloPagarAfterInsert(d); };
    Q_TituloPagar->BeforePost = [this](db::Dataset& d) { Q_TituloPagarBeforePost(d); };
    Q_TituloPagar->AfterPost = [this](db::Dataset& d) { Q_TituloPagarAfterPost(d); };
    Q_TituloPagar->AfterEdit = [this](db::Dataset& d) { Q_TituloPagarAfterEdit(d); };
    Q_TituloPagar->AfterOpen = [this](db::Dataset& d) { Q_TituloPagarAfterOpen(d); };
    Q_TituloPagar->BeforeDelete = [this](db::Dataset& d) { Q_TituloPagarBeforeDelete(d); };
    Q_TituloPagar->AfterScroll = [this](db::Dataset& d) { Q_TituloPagarAfterScroll(d); };

    Q_Empresa = CriaConsulta(this, "Q_Empresa");
    Q_Empresa->SQL.SetText(
        "SELECT /*PRG #4043*/ CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL EMPRESA\n"
        "  FROM KORVA_FIS.EMPRESA WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
        "UNION\n"
        "SELECT 0, '<Todas>' FROM DUAL\n"
        " ORDER BY 2");
    DS_Empresa = std::make_unique<db::DataSource>(Q_Empresa);
    DS_Empresa->Name = "DS_Empresa";
    Q_BloqueiaAlteracaoTitulo = CriaConsulta(this, "Q_BloqueiaAlteracaoTitulo");
    Q_BloqueiaAlteracaoTitulo->SQL.SetText(
        "SELECT /*PRG #4043*/ ALTERA_TITULO_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_Ocorrencias = CriaConsulta(this, "Q_Ocorrencias");
    Q_Ocorrencias->SQL.SetText(
        "SELECT /*PRG #4043*/ NVL(SUM(TO_NUMBER(H.COMPLEMENTO)), 0) ABATIMENTO\n"
        "  FROM KORVA_FIN.HISTORICO_OCORRENCIA H\n"
        "  JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        "   AND O.TIPO_COMPLEMENTO = 'N' AND O.CAMPO_MODIFICACAO = 'A' AND O.TIPO_MODIFICACAO = 'A'\n"
        "   AND O.ATUALIZA_TITULO = 1");
    Q_ValidaEmpresa = CriaConsulta(this, "Q_ValidaEmpresa");
    Q_ValidaEmpresa->SQL.SetText(
        "SELECT /*PRG #4043*/ COUNT(*) QTDE FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

    // List view.
    B_Recibo = CriaBotaoBarra(this, ToolBar1, "B_Recibo", "&Recibo", "Recibo de pagamento");
    b_solicitacao = CriaBotaoBarra(this, ToolBar1, "b_solicitacao", "Solicitação de C&heque",
                                   "Solicitação de cheque dos títulos selecionados");
    b_solicitacao->Width = 150;
    Panel1 = Painel(this, this, "Panel1", ui::Align::alTop, 84);
    Rotulo(this, Panel1, "Label1", "Empresa", 8, 4);
    // A filter, not bound to a row: only its list.
    Combo_Empresa = Lista(this, Panel1, "Combo_Empresa", nullptr, "", DS_Empresa.get(), "CODIGO_EMPRESA", "EMPRESA", 8,
                          20, 260);
    Rotulo(this, Panel1, "Label2", "Campo", 276, 4);
    ComboBox1 = Cria<ui::ComboBox>(this, Panel1, "ComboBox1");
    ComboBox1->SetBounds(276, 20, 170, 21);
    ComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
    for (const CampoBusca& c : CamposBusca()) ComboBox1->Items.Add(c.item);
    ComboBox2 = Cria<ui::ComboBox>(this, Panel1, "ComboBox2");
    ComboBox2->SetBounds(450, 20, 90, 21);
    ComboBox2->Style = ui::ComboBoxStyle::csDropDownList;
    ComboBox2->Items = kOperadores;
    Word_Search = Cria<ui::Edit>(this, Panel1, "Word_Search");
    Word_Search->SetBounds(544, 20, 200, 21);
    B_Pesquisa = Botao(this, Panel1, "B_Pesquisa", "Pesquisa", "Pesquisa (F9)", 748, 19, 80);
    RG_Caixa = Cria<ui::RadioGroup>(this, Panel1, "RG_Caixa");
    RG_Caixa->SetBounds(340, 44, 320, 36);
    RG_Caixa->Columns = 3;
    RG_Caixa->Items = {"&Maiúsculas", "Mi&núsculas", "&Idêntico"};
    RG_Caixa->ItemIndex = 0;
    int l = 8;
    for (auto [membro, nome, texto] : {std::tuple{&CheckBox1, "CheckBox1", "Abertos"},
                                       {&CheckBox2, "CheckBox2", "Liquidados"},
                                       {&CheckBox3, "CheckBox3", "Vencidos"},
                                       {&CheckBox4, "CheckBox4", "PagFor"}}) {
        *membro = Cria<ui::CheckBox>(this, Panel1, nome);
        (*membro)->Caption = texto;
        (*membro)->SetBounds(l, 54, 78, 17);
        l += 80;
    }
    CheckBox1->Checked = true;
    DBGrid1 = Grade(this, this, "DBGrid1", DS_TituloPagar.get(),
                    {{"NUMERO_TITULO", "Número", 90},
                     {"CODIGO_ESPECIE", "Espécie", 50},
                     {"FAVORECIDO", "Favorecido", 200},
                     {"DATA_EMISSAO", "Emissão", 76},
                     {"DATA_VENCIMENTO", "Vencimento", 76},
                     {"VALOR", "Valor", 90},
                     {"VALOR_ATUALIZADO", "Valor Atualizado", 90},
                     {"DATA_BAIXA", "Baixa", 76},
                     {"SITUACAO", "Situação", 80},
                     {"RAZAO_SOCIAL_EMPRESA", "Empresa", 140},
                     {"RETORNO", "PagFor", 40},
                     {"SEQUENCIAL_TITULO_PAGAR", "Chave", 70}});
    DBGrid1->Options = DBGrid1->Options() | ui::dgMultiSelect | ui::dgRowSelect;
    DBGrid1->PopupMenu = PopupMenu1;
    DBGrid1->OnDblClick = [this](ui::Component*) { B_Altera->Click(); };
    DBGrid1->OnDrawColumnCell = [this](ui::Component* s, ui::Canvas& c, const ui::TRect& r, int col, ui::Column* k,
                                       ui::GridDrawState st) { DBGrid1DrawColumnCell(s, c, r, col, k, st); };
    Grid = DBGrid1;

    B_Pesquisa->OnClick = [this](ui::Component* s) { B_PesquisaClick(s); };
    Combo_Empresa->OnCloseUp = [this](ui::Component* s) { Combo_EmpresaCloseUp(s); };
    ComboBox1->OnChange = [this](ui::Component* s) { ComboBox1Change(s); };
    CheckBox2->OnClick = [this](ui::Component* s) { CheckBox2Click(s); };
    CheckBox4->OnClick = [this](ui::Component* s) { CheckBox4Click(s); };
    b_solicitacao->OnClick = [this](ui::Component* s) { b_solicitacaoClick(s); };
    B_Recibo->OnClick = [this](ui::Component* s) { B_ReciboClick(s); };
    OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) {
        if (key == ui::VK_F9) B_Pesquisa->Click();
    };
}

// An open payable past its due date in red, another open one in blue; a
// settled one keeps the grid's colour, the focused selection white.
void TF_Titulo_Pagar::DBGrid1DrawColumnCell(ui::Component*, ui::Canvas& Canvas, const ui::TRect&, int, ui::Column*,
                                            ui::GridDrawState State) {
    if ((State & ui::gdSelected) && DBGrid1->Focused()) {
        Canvas.Font.Color = ui::clWhite;
        return;
    }
    if (!DBGrid1->DrawingValue("DATA_BAIXA").IsNullOrEmpty()) return;
    const rtl::Variant vencimento = DBGrid1->DrawingValue("DATA_VENCIMENTO");
    const bool vencido = !vencimento.IsNullOrEmpty() && static_cast<int>(vencimento.AsFloat()) < hoje_;
    Canvas.Font.Color = vencido ? ui::clRed : ui::clBlue;
}

TF_Titulo_Pagar::~TF_Titulo_Pagar() {
    // The dialogs' controls read DS_TituloPagar: they go first.
    if (F_Titulo_Pagar_Detalhe) F_Titulo_Pagar_Detalhe->Free();
    if (F_Titulo_Pagar_DataPagamento) F_Titulo_Pagar_DataPagamento->Free();
    F_Titulo_Pagar_Detalhe = nullptr;
    F_Titulo_Pagar_DataPagamento = nullptr;
    DBGrid1->DataSource = nullptr;
    if (F_Titulo_Pagar == this) F_Titulo_Pagar = nullptr;
}

TF_Titulo_Pagar_Detalhe* TF_Titulo_Pagar::Detalhe() const { return F_Titulo_Pagar_Detalhe; }

void TF_Titulo_Pagar::FormCreate(ui::Component* Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    if (F_Titulo_Pagar_Detalhe) F_Titulo_Pagar_Detalhe->Free();
    F_Titulo_Pagar_Detalhe = nullptr;
    if (F_Titulo_Pagar_DataPagamento) F_Titulo_Pagar_DataPagamento->Free();
    F_Titulo_Pagar_DataPagamento = nullptr;
    F_Titulo_Pagar_Detalhe = ui::Create<TF_Titulo_Pagar_Detalhe>(this, DS_TituloPagar.get());
    F_Titulo_Pagar_DataPagamento = ui::Create<TF_Titulo_Pagar_DataPagamento>(this);
    MainTable = Q_TituloPagar;
    F_Titulo_Pagar_Detalhe->MainTable = Q_TituloPagar;
    Q_BloqueiaAlteracaoTitulo->Close();
    Q_BloqueiaAlteracaoTitulo->ParamByName("CODIGO_EMPRESA").Value = EmpresaAtual();
    Q_BloqueiaAlteracaoTitulo->Open();
}

void TF_Titulo_Pagar::FormDestroy(ui::Component* Sender) {
    TF_EntryGrid2::FormDestroy(Sender);
    if (F_Titulo_Pagar_Detalhe) F_Titulo_Pagar_Detalhe->Free();
    if (F_Titulo_Pagar_DataPagamento) F_Titulo_Pagar_DataPagamento->Free();
    F_Titulo_Pagar_Detalhe = nullptr;
    F_Titulo_Pagar_DataPagamento = nullptr;
}

void TF_Titulo_Pagar::AbreTitulos() {
    db::Query& q = *Q_TituloPagar;
    q.Close();
    AlternaTrechosSQL(q, TodasSecoes(), false);
    hoje_ = static_cast<int>(DataHoraServidor());
    q.ParamByName("HOJE").Value = rtl::Variant::FromDateTime(rtl::TDateTime(hoje_));
    q.ParamByName("USUARIO").Value = rtl::Trim(UsuarioBanco());
    if (RestringeTitulosDoUsuario()) AlternaTrechosSQL(q, {"CRITERIO-U"}, true);
    AlternaTrechosSQL(q, {"CRITERIO-U2"}, true);
    if (!q.ParamByName("EMPRESA").Value.IsNullOrEmpty() && q.ParamByName("EMPRESA").Value.AsFloat() != 0)
        AlternaTrechosSQL(q, {"CRITERIO-E"}, true);
    if (!q.ParamByName("RETORNO_PAGFOR").Value.IsNullOrEmpty() &&
        q.ParamByName("RETORNO_PAGFOR").Value.AsInteger() == 1)
        AlternaTrechosSQL(q, {"CRITERIO-R"}, true);
    const rtl::Variant chave = q.ParamByName("CHAVE").Value;
    if (!chave.IsNullOrEmpty() && chave.AsFloat() != 0) {
        AlternaTrechosSQL(q, {"CRITERIO-01"}, true);
    } else {
        const std::string a = q.ParamByName("ABERTO").Value.AsString();
        const std::string l = q.ParamByName("LIQUIDADO").Value.AsString();
        const std::string v = q.ParamByName("VENCIDO").Value.AsString();
        for (const SecoesSituacao& s : kSecoesSituacao)
            if (a == s.aberto && l == s.liquidado && v == s.vencido) AlternaTrechosSQL(q, s.secoes, true);
    }
    // The search parameters nobody set select nothing by themselves.
    for (int i = 0; i < q.Params.Count(); ++i)
        if (q.Params[i].Value.IsEmpty()) q.Params[i].Value = rtl::Null();
    q.Open();
}

// ---- the invoice editor's entry

TF_Titulo_Pagar* CriaTituloPagar(double chave) {
    if (F_Titulo_Pagar) F_Titulo_Pagar->Free();
    F_Titulo_Pagar = nullptr;
    auto* form = ui::Create<TF_Titulo_Pagar>(ui::Application);
    F_Titulo_Pagar = form;
    form->SQL_INICIAL_Filtro = form->Q_TituloPagar->SQL.Text();
    form->Q_Empresa->Open();
    db::Query& q = *form->Q_TituloPagar;
    q.Close();
    q.ParamByName("CHAVE").Value = rtl::Variant(chave);
    q.ParamByName("EMPRESA").Value = rtl::Variant(0);
    q.ParamByName("USUARIO").Value = UsuarioBanco();
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.ParamByName(p).Value = std::string("S");
    form->AbreTitulos();
    return form;
}

LiberaTituloPagar::~LiberaTituloPagar() {
    if (F_Titulo_Pagar) F_Titulo_Pagar->Free();
    F_Titulo_Pagar = nullptr;
}

void PreparaDetalheNota(TF_Titulo_Pagar_Detalhe& detalhe) {
    detalhe.B_Novo->Visible = false;
    detalhe.Novo1->Visible = false;
    detalhe.Novo1->Enabled = false;
    detalhe.Novo1->ShortCut = 0;
    detalhe.RG_Origem->ReadOnly = true;
    detalhe.RG_Origem->Enabled = false;
}

// ---- change command

void TF_Titulo_Pagar::B_AlteraClick(ui::Component* Sender) {
    TF_EntryGrid2::B_AlteraClick(Sender);
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty()) return;
    TF_Titulo_Pagar_Detalhe* detalhe = Detalhe();
    bool editavel = Q_TituloPagar->FieldByName("EXISTE_APROVACAO").AsInteger() <= 0 &&
                    Q_TituloPagar->FieldByName("EXISTE_VISTO").AsInteger() <= 0;
    if (!editavel) {
        Q_BloqueiaAlteracaoTitulo->Close();
        Q_BloqueiaAlteracaoTitulo->ParamByName("CODIGO_EMPRESA").Value =
            Q_TituloPagar->FieldByName("CODIGO_EMPRESA").Value();
        Q_BloqueiaAlteracaoTitulo->Open();
        editavel = !Q_BloqueiaAlteracaoTitulo->IsEmpty() &&
                   Q_BloqueiaAlteracaoTitulo->FieldByName("ALTERA_TITULO_PAGAR").AsInteger() != 0;
    }
    const rtl::Variant chave = Q_TituloPagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    // Whatever the dialog did, its totals follow the payable afterwards.
    rtl::ScopeExit totais([detalhe, chave] {
        if (!detalhe || detalhe->Q_Total->SQL.Text().empty()) return;
        detalhe->Q_Total->Close();
        detalhe->Q_Total->ParamByName("Chave").Value = chave;
        detalhe->Q_Total->Open();
    });
    if (editavel) {
        detalhe->AtivaOuDesativa = true;
        detalhe->b_parcela->Enabled = false;
        detalhe->AlteraRegistro(MainTable);
    } else {
        detalhe->AtivaOuDesativa = false;
        detalhe->ShowModal();
    }
}

// ---- list view

void TF_Titulo_Pagar::FormShow(ui::Component* Sender) {
    Q_Empresa->Close();
    Q_Empresa->Open();
    Combo_Empresa->SetKeyValue(rtl::Variant(0));
    ComboBox1->ItemIndex = 0;
    ComboBox1Change(ComboBox1);
    ComboBox2->ItemIndex = 0;
    const rtl::Variant recibo = BuscaConfiguracao("RECIBO_TITULO_PAGAR");
    B_Recibo->Visible = !recibo.IsNullOrEmpty() && recibo.AsInteger() == 1;
    titulo = false;
    utiliza_devolucao = 0;
    v_CadastroContrato = false;
    v_origem = "T";
    // The list's own search opens the selection; the base then finds it open.
    B_PesquisaClick(B_Pesquisa);
    TF_EntryGrid2::FormShow(Sender);
}

void TF_Titulo_Pagar::B_PesquisaClick(ui::Component*) {
    ui::HourGlass ampulheta;
    const int campo = ComboBox1->ItemIndex();
    const std::string operador = ComboBox2->ItemIndex() >= 0 ? ComboBox2->Items[ComboBox2->ItemIndex()] : "=";
    const bool textual = operador == "Contendo" || operador == "Iniciado" || operador == "Finalizado";
    const std::string texto = rtl::Trim(Word_Search->Text());
    // The search section compares with the chosen operator, built into the
    // statement from the fixed list of operators; the typed text is a parameter.
    std::vector<std::string> operadores;
    if (!texto.empty() && campo >= 0) {
        operadores.assign(CamposBusca().size(), "=");
        operadores[campo] = textual ? "LIKE" : operador;
    }
    Q_TituloPagar->Close();
    Q_TituloPagar->SQL.SetText(TextoTituloPagar(operadores));
    db::Query& q = *Q_TituloPagar;
    const rtl::Variant empresa = Combo_Empresa->KeyValue();
    q.ParamByName("EMPRESA").Value = empresa.IsNullOrEmpty() ? rtl::Variant(0) : empresa;
    q.ParamByName("USUARIO").Value = UsuarioBanco();
    q.ParamByName("CHAVE").Value = rtl::Variant(0);
    q.ParamByName("ABERTO").Value = SN(CheckBox1->Checked());
    q.ParamByName("LIQUIDADO").Value = SN(CheckBox2->Checked());
    q.ParamByName("VENCIDO").Value = SN(CheckBox3->Checked());
    q.ParamByName("RETORNO_PAGFOR").Value = rtl::Variant(CheckBox4->Checked() ? 1 : 0);
    if (!texto.empty() && campo >= 0) {
        std::string valor = RG_Caixa->ItemIndex() == 0   ? rtl::UpperCase(texto)
                            : RG_Caixa->ItemIndex() == 1 ? rtl::LowerCase(texto)
                                                         : texto;
        if (operador == "Contendo") valor = "%" + valor + "%";
        if (operador == "Iniciado") valor = valor + "%";
        if (operador == "Finalizado") valor = "%" + valor;
        const CampoBusca& c = CamposBusca()[campo];
        db::Param& p = q.ParamByName(c.parametro);
        if (c.tipo == TipoBusca::Numero && !textual)
            p.Value = rtl::Variant(rtl::StrToFloat(valor));
        else if (c.tipo == TipoBusca::Data && !textual)
            p.Value = rtl::Variant::FromDateTime(rtl::StrToDate(valor));
        else
            p.Value = valor;
        // The key item looks up one payable by its section as well.
        if (campo == 1 && !textual) q.ParamByName("CHAVE").Value = p.Value;
        AbreTitulos();
        if (campo == 1) return;
        AlternaTrechosSQL(q, {std::string("CRITERIO-") + (campo < 10 ? "0" : "") + std::to_string(campo)}, true);
        q.Open();
        return;
    }
    AbreTitulos();
}

void TF_Titulo_Pagar::Combo_EmpresaCloseUp(ui::Component*) {
    const rtl::Variant empresa = Combo_Empresa->KeyValue();
    Q_TituloPagar->Close();
    Q_TituloPagar->ParamByName("EMPRESA").Value = empresa.IsNullOrEmpty() ? rtl::Variant(0) : empresa;
    Q_TituloPagar->ParamByName("USUARIO").Value = UsuarioBanco();
    Q_TituloPagar->ParamByName("CHAVE").Value = rtl::Variant(0);
    Q_TituloPagar->ParamByName("ABERTO").Value = SN(CheckBox1->Checked());
    Q_TituloPagar->ParamByName("LIQUIDADO").Value = SN(CheckBox2->Checked());
    Q_TituloPagar->ParamByName("VENCIDO").Value = SN(CheckBox3->Checked());
    AbreTitulos();
}

void TF_Titulo_Pagar::ComboBox1Change(ui::Component*) {
    const int i = ComboBox1->ItemIndex();
    const bool exatos = i == 1 || (i >= 6 && i <= 9);
    ComboBox2->Items = exatos ? kOperadoresExatos : kOperadores;
    ComboBox2->ItemIndex = 0;
}

void TF_Titulo_Pagar::CheckBox4Click(ui::Component*) {
    if (!CheckBox4->Checked()) return;
    CheckBox1->Checked = true;
    CheckBox3->Checked = true;
    CheckBox2->Checked = false;
}

void TF_Titulo_Pagar::CheckBox2Click(ui::Component*) { CheckBox4->Checked = false; }

void TF_Titulo_Pagar::B_NovoClick(ui::Component*) {
    Detalhe()->AtivaOuDesativa = true;
    Detalhe()->b_parcela->Enabled = true;
    Detalhe()->NovoRegistro(MainTable);
}

void TF_Titulo_Pagar::B_ExcluiClick(ui::Component* Sender) {
    Detalhe()->AtivaOuDesativa = true;
    TF_EntryGrid2::B_ExcluiClick(Sender);
    Detalhe()->ExcluiRegistro(MainTable);
}

// ---- cheque request

void TF_Titulo_Pagar::b_solicitacaoClick(ui::Component*) {
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty()) throw rtl::EAbort();
    // The selected rows' keys; the current row when none is marked.
    std::vector<rtl::Variant> chaves;
    for (int i = 0; i < DBGrid1->RowCount(); ++i)
        if (DBGrid1->RowSelected(i)) chaves.push_back(DBGrid1->RowValue(i, "SEQUENCIAL_TITULO_PAGAR"));
    if (chaves.empty()) {
        ui::MessageDlg("Nenhum título selecionado para a solicitação de cheque!", ui::MsgDlgType::mtInformation,
                       ui::mbOK);
        throw rtl::EAbort();
    }
    ui::PrintDialog dialogo(nullptr);
    if (!dialogo.Execute()) return;
    constexpr int kLista = 4043;
    LimpaClausulaIn(kLista);
    rtl::ScopeExit limpa([] { LimpaClausulaIn(kLista); });
    for (const rtl::Variant& c : chaves) InsereClausulaIn(kLista, c);

    auto relatorio = ConsultaAberta(
        "SELECT /*PRG #4043*/ V.*, NVL(V.MORA_DIARIA, 0) * GREATEST(TRUNC(SYSDATE) - TRUNC(V.DATA_VENCIMENTO), 0)"
        " VALOR_MORA,\n"
        "       CASE WHEN NVL(V.TIPO_DESCONTO, 'P') = 'V' THEN NVL(V.DESCONTO, 0) ELSE V.VALOR * NVL(V.DESCONTO, 0)"
        " / 100 END VALOR_DESCONTO\n"
        "  FROM KORVA_FIN.V_TITULO_PAGAR V\n"
        " WHERE V.SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = :lista)\n"
        " ORDER BY V.DATA_VENCIMENTO",
        {{"lista", rtl::Variant(kLista)}});
    for (const char* campo : {"VALOR", "VALOR_MORA", "VALOR_DESCONTO"}) relatorio->FieldByName(campo).DisplayFormat = ",0.00";
    report::DatasetSource fonte(*relatorio);
    report::BandedReport r;
    r.Title = "Solicitação de Cheque";
    r.DataSet = &fonte;
    report::Band& cabecalho = r.AddBand(report::BandKind::PageHeader, "ppHeaderBand1", 20);
    cabecalho.AddLabel("ppLabel1", report::Rect{0, 0, 190, 7}, "Solicitação de Cheque").font.Bold = true;
    const struct {
        const char* campo;
        const char* titulo;
        double x, w;
    } colunas[] = {{"NUMERO_TITULO", "Número", 0, 30},      {"DATA_VENCIMENTO", "Vencimento", 30, 25},
                   {"VALOR", "Valor", 55, 30},              {"VALOR_MORA", "Mora", 85, 25},
                   {"VALOR_DESCONTO", "Desconto", 110, 25}, {"SEQUENCIAL_TITULO_PAGAR", "Chave", 135, 30}};
    report::Band& detalhe = r.AddBand(report::BandKind::Detail, "ppDetailBand1", 6);
    for (const auto& c : colunas) {
        cabecalho.AddLabel(std::string("lbl") + c.campo, report::Rect{c.x, 12, c.w, 5}, c.titulo).font.Bold = true;
        detalhe.AddDBText(std::string("txt") + c.campo, report::Rect{c.x, 0, c.w, 5}, c.campo);
    }
    report::PrintOptions opcoes;
    opcoes.queue = dialogo.Printer();
    opcoes.copies = dialogo.Copies();
    opcoes.jobName = r.Title;
    const report::Document documento = r.Prepare();
    if (OnPrint)
        OnPrint(documento, opcoes);
    else
        report::PrintDocument(documento, opcoes);
    // Only a request that reached the printer marks the payables.
    ExecutaComando(
        "UPDATE /*PRG #4043*/ KORVA_FIN.TITULO_PAGAR\n"
        "   SET PEDIDO_CHEQUE = 1\n"
        " WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = :lista)",
        {{"lista", rtl::Variant(kLista)}});
}

}  // namespace korva
