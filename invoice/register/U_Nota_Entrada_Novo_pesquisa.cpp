// The register's search bar: one company, field, operator and value for the
// three tabs. "&Localiza" starts again from the designed SQL of the active
// tab's dataset and writes its condition at the "/*FILTRO*/" marker line, so
// searches never accumulate. The typed value is never spliced into the
// statement: the condition names a parameter of its own and the value is
// bound to it.
#include <cctype>
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5Report.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"

namespace korva {

namespace {

// The parameter the search's condition binds its value to.
const char* const kParametroPesquisa = "PESQUISA_VALOR";
const char* const kMarcaFiltro = "/*FILTRO*/";

enum CampoPesquisa { cpDocumento = 0, cpChaveAcesso = 1, cpCodigoEmitente = 2, cpCnpjEmitente = 3, cpNomeEmitente = 4 };
enum AbaPesquisa { apNotas, apImportacao, apMultiCte };

// The column compared, per tab and field.
const char* ColunaPesquisa(AbaPesquisa aba, int campo) {
    static const char* const colunas[3][5] = {
        {" AND N.NOTA_ENTRADA ", " AND N.CHAVE_ACESSO_NFE ",
         " AND DECODE(F.CGC, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR)", " AND NVL(F.CGC,C.CGC) ",
         " AND DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) "},
        {" AND MDE.NNF ", " AND MDE.CHAVE ", " AND NVL(F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) ",
         " AND MDE.CNPJ_EMITENTE ", " AND MDE.NOME_EMITENTE "},
        {" AND N.NUMERO_DOCUMENTO ", " AND I.CTE_CHAVE_ACESSO ",
         " AND DECODE(F.CGC, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR)", " AND C.CGC ",
         " AND DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) "},
    };
    if (campo < 0 || campo > 4) campo = 0;
    return colunas[aba][campo];
}

bool CampoNumerico(int campo) { return campo == cpDocumento || campo == cpCodigoEmitente; }

// The condition for the tab's column, or nothing for a blank value; false
// when a numeric field got text that is not a number (the message is shown).
bool EscreveCondicao(db::Query& consulta, AbaPesquisa aba, int campo, const std::string& operador,
                     const std::string& digitado, const std::string& nomeCampo, ui::Edit* valor) {
    std::string texto = rtl::Trim(digitado);
    if (texto.empty()) return true;
    double numero = 0;
    if (CampoNumerico(campo)) {
        if (!rtl::TryStrToFloat(texto, numero)) {
            ui::MessageDlg("Conteúdo digitado é inválido para pesquisar o campo \"" + nomeCampo + "\".",
                           ui::MsgDlgType::mtInformation, ui::mbOK);
            if (valor && valor->CanFocus()) valor->SetFocus();
            return false;
        }
    } else if (campo == cpChaveAcesso || campo == cpCnpjEmitente) {
        texto = rtl::OnlyDigits(texto);
    }
    const std::string parametro = std::string(":") + kParametroPesquisa;
    std::string condicao;
    rtl::Variant ligado;
    if (operador == "Contendo" || operador == "Iniciado" || operador == "Finalizado") {
        std::string padrao = operador == "Contendo"    ? "%" + texto + "%"
                             : operador == "Iniciado" ? texto + "%"
                                                      : "%" + texto;
        condicao = " LIKE " + parametro;
        ligado = rtl::Variant(padrao);
    } else {
        static const char* const comparacoes[] = {"=", "<", "<=", ">", ">=", "<>"};
        std::string op = "=";
        for (const char* c : comparacoes)
            if (operador == c) op = c;
        condicao = " " + op + " " + parametro;
        ligado = CampoNumerico(campo) ? rtl::Variant(numero) : rtl::Variant(texto);
    }
    SubstituiTextoSQL(consulta, kMarcaFiltro, std::string(kMarcaFiltro) + ColunaPesquisa(aba, campo) + condicao);
    db::Param& p = consulta.ParamByName(kParametroPesquisa);
    p.ParamType = db::ParamDir::Input;
    if (ligado.Type() == rtl::VarType::String) p.SetAsString(ligado.AsString());
    else p.SetAsFloat(ligado.AsFloat());
    return true;
}

// The date part of a period edit's text; the workstation's date when it is
// not a date, which the edit then shows: a period left blank says on screen
// which day the list was searched for.
rtl::TDateTime DataDoPeriodo(ui::DateEdit* edit) {
    rtl::TDateTime d;
    if (edit && rtl::TryStrToDate(rtl::Trim(edit->Text()), d)) return rtl::DateOf(d);
    const rtl::TDateTime hoje = rtl::Date();
    if (edit) edit->Date = hoje;
    return hoje;
}

void ParametroData(db::Query& q, const std::string& nome, rtl::TDateTime valor) {
    db::Param& p = q.ParamByName(nome);
    p.ParamType = db::ParamDir::Input;
    p.SetAsDate(valor);
}

void ParametroTexto(db::Query& q, const std::string& nome, const std::string& valor) {
    db::Param& p = q.ParamByName(nome);
    p.ParamType = db::ParamDir::Input;
    p.SetAsString(valor);
}

void ParametroInteiro(db::Query& q, const std::string& nome, int valor) {
    db::Param& p = q.ParamByName(nome);
    p.ParamType = db::ParamDir::Input;
    p.SetAsInteger(valor);
}

void ParametroReal(db::Query& q, const std::string& nome, double valor) {
    db::Param& p = q.ParamByName(nome);
    p.ParamType = db::ParamDir::Input;
    p.SetAsFloat(valor);
}

// Column widths fitted to their titles and texts, in one update of the
// view; the access key keeps room for its 44 digits even in an empty list.
// A long list is fitted to the rows it has read (its first packet): fitting
// never makes it read every row before the clerk sees the first ones.
void AjustaLarguras(ui::GridTableView* view, ui::GridColumn* chave = nullptr, int larguraChave = 0) {
    if (!view) return;
    view->BeginUpdate();
    rtl::ScopeExit fim([view] { view->EndUpdate(); });
    db::Dataset* dados = view->DataSet();
    const int registros = dados ? dados->FetchedRecordCount() : 0;
    for (ui::GridColumn* coluna : view->VisibleColumns()) {
        int maior = rtl::Length(coluna->Caption());
        for (int r = 0; r < registros; ++r) {
            int n = rtl::Length(view->DisplayText(r, coluna));
            if (n > maior) maior = n;
        }
        int largura = 16 + 7 * maior;
        if (coluna == chave && largura < larguraChave) largura = larguraChave;
        coluna->Width = largura;
    }
}

}  // namespace

void TF_Nota_Entrada_Novo::LigaPesquisa() {
    btnLocaliza->OnClick = [this](ui::Component* s) { btnLocalizaClick(s); };
    ImportaXML1->OnClick = [this](ui::Component* s) { btnLocalizaClick(s); };
    ComboCampo->OnCloseUp = [this](ui::Component* s) { ComboCampoCloseUp(s); };
    ComboOperador->OnCloseUp = [this](ui::Component* s) { ComboOperadorCloseUp(s); };
    Combo_Empresa->OnCloseUp = [this](ui::Component* s) { Combo_EmpresaCloseUp(s); };
    Word_Search->OnChange = [this](ui::Component* s) { Word_SearchChange(s); };
    Word_Search->OnExit = [this](ui::Component* s) { Word_SearchExit(s); };
    Word_Search->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { Word_SearchKeyDown(s, k, sh); };
    btnPesquisaEmitente->OnClick = [this](ui::Component* s) { btnPesquisaEmitenteClick(s); };
}

bool TF_Nota_Entrada_Novo::RecusaTodasEmpresas() {
    if (CodigoEmpresaCombo() != 0) return false;
    ui::MessageDlg("Empresa não foi selecionada.", ui::MsgDlgType::mtInformation, ui::mbOK);
    rtl::Variant atual = EmpresaAtual();
    if (!atual.IsNull() && Q_Empresa->Active()) {
        Q_Empresa->Locate("CODIGO_EMPRESA", atual);
        Combo_Empresa->SetKeyValue(atual);
    }
    if (Combo_Empresa->CanFocus()) Combo_Empresa->SetFocus();
    return true;
}

void TF_Nota_Entrada_Novo::btnLocalizaClick(ui::Component* Sender) {
    const int campo = ComboCampo->ItemIndex();
    const std::string operador = ComboOperador->Text();
    const std::string valor = Word_Search->Text();
    const bool buscaChave = campo == cpChaveAcesso && !rtl::Trim(valor).empty();
    const std::string nomeCampo = campo >= 0 && campo < ComboCampo->Items.Count() ? ComboCampo->Items[campo] : "";

    ui::TabSheet* aba = pgPrincipal->ActivePage();
    if (aba == tsImportacaoXML || aba == tsMultiCte) {
        if (RecusaTodasEmpresas()) return;
        const bool fila = aba == tsImportacaoXML;
        ui::HourGlass espera;  // until the end of the search, also on failure
        if (fila && vLimpaMemo && Sender) redtResultado->Clear();
        db::Query& q = fila ? *Q_ImportaXML : *Q_MultiCTE;
        q.Close();
        q.SQL.SetText(fila ? SQLOriginalImportaXML : SQLOriginalMultiCTE);
        if (fila) ParametroTexto(q, "cnpj", Q_Empresa->FieldByName("CNPJ").AsString());
        if (!EscreveCondicao(q, fila ? apImportacao : apMultiCte, campo, operador, valor, nomeCampo, Word_Search)) {
            vLimpaMemo = true;
            return;
        }
        ParametroData(q, "data_inicial", DataDoPeriodo(fila ? cxDataInicial : cxDataInicialMultiCTE));
        ParametroData(q, "data_final", DataDoPeriodo(fila ? cxDataFinal : cxDataFinalMultiCTE));
        ParametroInteiro(q, "eliminar_filtro_data", buscaChave ? 1 : 0);
        q.Open();
        if (fila)
            AjustaLarguras(view_ImportacaoXml, view_ImportacaoXml->ColumnByFieldName("CHAVE"), 270);
        else
            AjustaLarguras(view_MultiCTE, view_MultiCTE->ColumnByFieldName("CTE_CHAVE_ACESSO"), 320);
        ui::Grid* grade = fila ? grd_ImportacaoXml : grd_MultiCTE;
        if (grade->CanFocus()) grade->SetFocus();
        vLimpaMemo = true;
        return;
    }

    db::Query& q = *Q_Nota_Entrada;
    q.Close();
    q.SQL.SetText(SQLOriginalNotaEntrada);
    ParametroReal(q, "codigo_empresa", CodigoEmpresaCombo());
    if (!EscreveCondicao(q, apNotas, campo, operador, valor, nomeCampo, Word_Search)) {
        vLimpaMemo = true;
        return;
    }
    ParametroInteiro(q, "eliminar_filtro_data", buscaChave ? 1 : 0);
    // A key is found whatever its entry date and situation; hidden boxes
    // count with their checked state.
    for (const CaixaSituacao& c : kCaixasSituacao)
        ParametroTexto(q, rtl::LowerCase(c.parametro), buscaChave || (this->*(c.caixa))->Checked() ? "S" : "N");
    ParametroReal(q, "chave", 0);
    // The list the import reopened on its new invoice alone searches the whole register again.
    if (db::Param* nova = q.Params.FindParam("SEQUENCIAL_NOTA_ENTRADA")) nova->Value = rtl::Null();
    ParametroData(q, "data_inicial", DataDoPeriodo(DataInicialEd));
    ParametroData(q, "data_final", DataDoPeriodo(DataFinalEd));
    q.Open();
    AjustaLarguras(view_NotasEntrada);
    vLimpaMemo = true;
}

void TF_Nota_Entrada_Novo::ComboCampoCloseUp(ui::Component*) {
    Word_Search->Clear();
    lbEmitente->Caption = std::string();
    const bool emitente = ComboCampo->ItemIndex() == cpCodigoEmitente;
    lbEmitente->Visible = emitente;
    btnPesquisaEmitente->Visible = emitente;
    Word_Search->Width = emitente ? 50 : 280;
    ComboOperador->SelectText(ComboCampo->ItemIndex() == cpNomeEmitente ? "Contendo" : "=");
    if (Word_Search->CanFocus()) Word_Search->SetFocus();
}

void TF_Nota_Entrada_Novo::ComboOperadorCloseUp(ui::Component*) {
    if (Word_Search->CanFocus()) Word_Search->SetFocus();
}

void TF_Nota_Entrada_Novo::Combo_EmpresaCloseUp(ui::Component* Sender) { btnLocalizaClick(Sender); }

void TF_Nota_Entrada_Novo::Word_SearchChange(ui::Component*) {
    const bool liberado = rtl::Trim(Word_Search->Text()).empty() || ComboCampo->ItemIndex() != cpChaveAcesso;
    for (const CaixaSituacao& c : kCaixasSituacao)
        if (!c.console) (this->*(c.caixa))->Enabled = liberado;
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             DataInicialEd, DataFinalEd, cxDataInicial, cxDataFinal, cxDataInicialMultiCTE, cxDataFinalMultiCTE,
             lbPeriodoEmissao, lbPeriodoEmissaoMultiCTE, lbSituacao, lbPeriodoEntrada})
        if (c) c->Enabled = liberado;
}

void TF_Nota_Entrada_Novo::Word_SearchExit(ui::Component*) {
    if (ComboCampo->ItemIndex() != cpCodigoEmitente) return;
    const std::string codigo = rtl::Trim(Word_Search->Text());
    if (codigo.empty()) {
        lbEmitente->Caption = std::string();
        return;
    }
    rtl::Variant nome = BuscaValorCampo("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", codigo);
    lbEmitente->Caption = nome.IsNullOrEmpty() ? std::string() : nome.AsString();
}

void TF_Nota_Entrada_Novo::Word_SearchKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState) {
    if (Key == 13 && btnLocaliza->Enabled()) btnLocalizaClick(Sender);
}

void TF_Nota_Entrada_Novo::btnPesquisaEmitenteClick(ui::Component*) {
    if (Word_Search->CanFocus()) Word_Search->SetFocus();
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
        " SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CNPJ\" FROM KORVA_MAT.FORNECEDOR ";
    std::unique_ptr<rtl::TStringList> escolha = F_PesquisaGlobal5Report->Open();
    if (!escolha || escolha->Count() == 0) return;
    Word_Search->Text = (*escolha)[0];
    Word_SearchExit(Word_Search);
}

}  // namespace korva
