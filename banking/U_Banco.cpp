// The bank register's list, the bank row as the register keeps it (its
// statement, its defaults and its checks) and the opener the
// payment-modality editor calls.
#include "banking/U_Banco.h"

#include <string>
#include <vector>

#include "banking/U_Banco_Detalhe.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/grids.h"

namespace korva {

// Builds the bank list and the three statements that save its rows, all from one table of column
// names. A new row takes its defaults in the query's insert event. Each post and delete first asks
// BancoEmUso whether other tables still hold the bank's code. The add, change and delete commands
// hand the list's query to the record dialog, which is created with the list and must be freed
// before the list's data source. CadastraBancos runs the whole register modally and relies on
// FormCreate to fill this global pointer.
TF_Banco* F_Banco = nullptr;

namespace {

// How the register keeps a column of the bank row: written by insert and
// update (a control or a default edits it), written back as read, or read
// only (maintained by other screens).
enum class Gravacao { Gravada, ComoLida, SoLeitura };

// One entry serves the SELECT, the INSERT and the UPDATE. The code tests only for SoLeitura:
// Gravada and ComoLida both go into the written statements, so the difference between those two is
// information for the reader.
struct ColunaBanco {
    const char* nome;
    Gravacao gravacao;
};

// The order here is the order of the columns in all the generated statements. A name added here is
// read at once, and it is also written unless it is marked SoLeitura, so it must exist in
// KORVA_FIN.BANCO.
const ColunaBanco kColunasBanco[] = {
    {"CODIGO_BANCO", Gravacao::Gravada},
    {"NOME", Gravacao::Gravada},
    {"HOME_PAGE", Gravacao::Gravada},
    {"BANCO_CORRESPONDENTE", Gravacao::Gravada},
    {"REMESSA_PAGAMENTO_ELETRONICO", Gravacao::Gravada},
    {"RETORNO_PAGAMENTO_ELETRONICO", Gravacao::Gravada},
    {"LEIAUTE_PAGFOR", Gravacao::Gravada},
    {"CODIGO_ISPB", Gravacao::Gravada},
    {"VERSAO_LEIAUTE_ARQUIVO_PAGFOR", Gravacao::Gravada},
    {"VERSAO_LEIAUTE_LOTE_PAGFOR", Gravacao::Gravada},
    {"DENSIDADE_GRAVACAO_PAGFOR", Gravacao::Gravada},
    {"NUMERO_INICIAL_REMESSA_PAGFOR", Gravacao::Gravada},
    {"QUANTIDADE_LINHAS", Gravacao::Gravada},
    {"LARGURA", Gravacao::Gravada},
    {"DIGITO_IMPRESSORA_CHEQUE", Gravacao::Gravada},
    {"QUANTIDADE_CHEQUES", Gravacao::Gravada},
    {"LINHA_VALOR", Gravacao::Gravada},
    {"COLUNA_VALOR", Gravacao::Gravada},
    {"LINHA_EXTENSO1", Gravacao::Gravada},
    {"COLUNA_EXTENSO1", Gravacao::Gravada},
    {"LINHA_EXTENSO2", Gravacao::Gravada},
    {"COLUNA_EXTENSO2", Gravacao::Gravada},
    {"LINHA_NOMINAL", Gravacao::Gravada},
    {"COLUNA_NOMINAL", Gravacao::Gravada},
    {"LINHA_DATA", Gravacao::Gravada},
    {"COLUNA_DATA", Gravacao::Gravada},
    {"LINHA_ANO", Gravacao::Gravada},
    {"COLUNA_ANO", Gravacao::Gravada},
    {"LINHA_VENCIMENTO", Gravacao::Gravada},
    {"COLUNA_VENCIMENTO", Gravacao::Gravada},
    {"ANO_QUANTIDADE_CASAS", Gravacao::Gravada},
    {"DESCRICAO_VENCIMENTO", Gravacao::Gravada},
    {"COLUNA_VALOR_CHEQUE2", Gravacao::Gravada},
    {"COLUNA_EXTENSO1_CHEQUE2", Gravacao::Gravada},
    {"COLUNA_EXTENSO2_CHEQUE2", Gravacao::Gravada},
    {"COLUNA_NOMINAL_CHEQUE2", Gravacao::Gravada},
    {"COLUNA_DATA_CHEQUE2", Gravacao::Gravada},
    {"COLUNA_ANO_CHEQUE2", Gravacao::Gravada},
    {"COLUNA_VALOR_CHEQUE3", Gravacao::Gravada},
    {"COLUNA_EXTENSO1_CHEQUE3", Gravacao::Gravada},
    {"COLUNA_EXTENSO2_CHEQUE3", Gravacao::Gravada},
    {"COLUNA_NOMINAL_CHEQUE3", Gravacao::Gravada},
    {"COLUNA_DATA_CHEQUE3", Gravacao::Gravada},
    {"COLUNA_ANO_CHEQUE3", Gravacao::Gravada},
    {"IMPRESSAO_OITAVOS", Gravacao::Gravada},
    {"TIPO_NUMERACAO_BOLETO", Gravacao::Gravada},
    {"NUMERO_DOCUMENTO_BOLETO", Gravacao::Gravada},
    {"TAXA", Gravacao::ComoLida},
    {"ENDERECO", Gravacao::ComoLida},
    {"CIDADE", Gravacao::ComoLida},
    {"CEP", Gravacao::ComoLida},
    {"SEQUENCIAL_CONTA_GARANTIDA", Gravacao::ComoLida},
    {"INCIDE_FLUXO", Gravacao::ComoLida},
    {"SEQUENCIAL_CONTA_COBRANCA", Gravacao::ComoLida},
    {"SEQUENCIAL_CONTA_CORRENTE", Gravacao::SoLeitura},
    {"PROCEDURE_IMPRIME_BOLETO", Gravacao::SoLeitura},
    {"CODIGO_EMPRESA_BANCO", Gravacao::SoLeitura},
    {"DIGITO_EMPRESA_BANCO", Gravacao::SoLeitura},
    {"POS_ID_TITULO_CODIGO_BARRA", Gravacao::SoLeitura},
    {"TAM_ID_TITULO_CODIGO_BARRA", Gravacao::SoLeitura},
    {"OBSERVACAO_BOLETO", Gravacao::SoLeitura},
    {"NUMERO_BOLETO", Gravacao::SoLeitura},
    {"REMESSA_COBRANCA_ELETRONICA", Gravacao::SoLeitura},
    {"RETORNO_COBRANCA_ELETRONICA", Gravacao::SoLeitura},
    {"PREFIXO_REMESSA", Gravacao::SoLeitura},
    {"EXTENSAO_REMESSA", Gravacao::SoLeitura},
    {"PREFIXO_RETORNO", Gravacao::SoLeitura},
    {"EXTENSAO_RETORNO", Gravacao::SoLeitura},
    {"LOCAL_PAGAMENTO", Gravacao::SoLeitura},
    {"PREFIXO_BOLETO", Gravacao::SoLeitura},
    {"VERSAO_LEIAUTE_ARQUIVO", Gravacao::SoLeitura},
    {"VERSAO_LEIAUTE_LOTE", Gravacao::SoLeitura},
    {"DENSIDADE_GRAVACAO", Gravacao::SoLeitura},
};

// The values a new bank starts with; the due date's line and column stay empty.
struct PadraoBanco {
    // Must be a column that TextoSelectBanco reads, because Q_BancoAfterInsert looks the field up
    // by this name.
    std::string coluna;
    rtl::Variant valor;
};

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid. It holds 35 entries: 11 written out and 4 for each of the 6 printed
// items.
const std::vector<PadraoBanco>& PadroesBanco() {
    static const std::vector<PadraoBanco> padroes = [] {
        std::vector<PadraoBanco> p = {
            {"BANCO_CORRESPONDENTE", 0},
            {"TIPO_NUMERACAO_BOLETO", std::string("B")},
            {"NUMERO_DOCUMENTO_BOLETO", std::string("T")},
            {"ANO_QUANTIDADE_CASAS", 4},
            {"DESCRICAO_VENCIMENTO", std::string("BOM PARA ")},
            {"LEIAUTE_PAGFOR", std::string("CNAB 240")},
            {"NUMERO_INICIAL_REMESSA_PAGFOR", std::string("1")},
            {"IMPRESSAO_OITAVOS", 0},
            {"QUANTIDADE_CHEQUES", 0},
            {"LARGURA", 0},
            {"QUANTIDADE_LINHAS", 0},
        };
        // Each printed item's line and column, and its column on the second
        // and the third cheque of a sheet.
        for (const char* item : {"VALOR", "EXTENSO1", "EXTENSO2", "NOMINAL", "DATA", "ANO"}) {
            // For "ANO" the four lines give LINHA_ANO, COLUNA_ANO, COLUNA_ANO_CHEQUE2 and
            // COLUNA_ANO_CHEQUE3. The second and third cheques have a column of their own but no
            // line, so there is no LINHA_ANO_CHEQUE2 to fill.
            p.push_back({std::string("LINHA_") + item, 0});
            p.push_back({std::string("COLUNA_") + item, 0});
            p.push_back({std::string("COLUNA_") + item + "_CHEQUE2", 0});
            p.push_back({std::string("COLUNA_") + item + "_CHEQUE3", 0});
        }
        return p;
    }();
    return padroes;
}

// Joins all the names of kColunasBanco, read-only ones included, each with the prefix B. because
// the joined account table has columns of the same name.
std::string TextoSelectBanco() {
    std::string colunas;
    for (const ColunaBanco& c : kColunasBanco) colunas += std::string(colunas.empty() ? "" : ", ") + "B." + c.nome;
    // The account's NOME needs its alias: B.NOME is already in the list, and the outer SELECT *
    // could not tell two columns called NOME apart. The LEFT JOIN keeps banks that have no current
    // account linked; an inner join would drop them from the register.
    return "SELECT * FROM (\n"
           "SELECT /*PRG# 3466*/ " + colunas + ",\n"
           "       C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE\n"
           "  FROM KORVA_FIN.BANCO B\n"
           "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n"
           " ORDER BY B.CODIGO_BANCO\n"
           ")";
}

// The value a column is written with: an empty first remittance number as 1.
std::string ValorGravado(const char* coluna) {
    // The bind has the column's own name, so the value comes from the field of that name. The
    // comparison below goes through std::string because == on two char pointers would compare
    // addresses, not text.
    std::string v = std::string(":") + coluna;
    return std::string(coluna) == "NUMERO_INICIAL_REMESSA_PAGFOR" ? "NVL(" + v + ", '1')" : v;
}

// Fills the three statements in one pass, so that the column list and the value list of the INSERT
// stay in step. For the first two columns the strings become "CODIGO_BANCO, NOME", ":CODIGO_BANCO,
// :NOME" and "CODIGO_BANCO = :CODIGO_BANCO, NOME = :NOME".
void MontaGravacaoBanco(db::UpdateSql& upd) {
    std::string colunas, valores, atribuicoes;
    for (const ColunaBanco& c : kColunasBanco) {
        if (c.gravacao == Gravacao::SoLeitura) continue;
        // Taken before colunas grows, since all three strings use this one separator. Worked out
        // after the next line, it would put a comma in front of the first value.
        const char* sep = colunas.empty() ? "" : ", ";
        colunas += sep + std::string(c.nome);
        valores += sep + ValorGravado(c.nome);
        atribuicoes += sep + std::string(c.nome) + " = " + ValorGravado(c.nome);
    }
    upd.InsertSQL.SetText("INSERT /*PRG# 3466*/ INTO KORVA_FIN.BANCO (" + colunas + ")\nVALUES (" + valores + ")");
    // CODIGO_BANCO is itself among the assigned columns, so the row has to be found by the code it
    // had before the edit. With :CODIGO_BANCO here, a bank changed from 10 to 11 would be searched
    // for as 11 and not be found.
    upd.ModifySQL.SetText("UPDATE /*PRG# 3466*/ KORVA_FIN.BANCO SET " + atribuicoes +
                          "\n WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
    upd.DeleteSQL.SetText("DELETE /*PRG# 3466*/ FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
}

// Goes through an integer so that the messages show the code without decimals.
std::string CodigoTexto(const rtl::Variant& codigo) { return rtl::IntToStr(codigo.AsInteger()); }

// The release of the register after its modal run, whatever happened in it.
struct LiberaRegistro {
    ~LiberaRegistro() {
        // The pointer is null when creation failed before FormCreate ran, and then there is
        // nothing to free. After Free the destructor of TF_Banco has reset it to null.
        if (F_Banco) F_Banco->Free();
    }
};

}  // namespace

// Builds the query and its statements first, then the grid, then the events. The form is not yet
// reachable as F_Banco here; that happens in FormCreate.
TF_Banco::TF_Banco(ui::Component* owner) : TF_EntryGrid2(owner) {
    Name = "F_Banco";
    Caption = "Banco";
    SetBounds(0, 0, 640, 440);
    Position = ui::FormPosition::poScreenCenter;

    // This call fills DS_Banco, which is empty until then, so it must come before the grid is
    // bound to it.
    Q_Banco = desenho::ConsultaGravavel(this, "Q_Banco", TextoSelectBanco(), UpdateSQL1, DS_Banco);
    UpdateSQL1.Name = "UpdateSQL1";
    MontaGravacaoBanco(UpdateSQL1);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->Name = "DBGrid1";
    DBGrid1->Parent = this;
    DBGrid1->Align = ui::Align::alClient;
    DBGrid1->SetBounds(0, 37, 640, 403);
    DBGrid1->DataSource = DS_Banco.get();
    // The grid only shows and selects rows; editing goes through the record dialog.
    DBGrid1->ReadOnly = true;
    DBGrid1->Options = ui::dgTitles | ui::dgIndicator | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines |
                       ui::dgRowSelect | ui::dgAlwaysShowSelection;
    DBGrid1->AddColumn("CODIGO_BANCO", "Código", 60);
    DBGrid1->AddColumn("NOME", "Nome", 300);
    DBGrid1->AddColumn("HOME_PAGE", "Home Page", 240);
    DBGrid1->PopupMenu = PopupMenu1;
    DBGrid1->OnDblClick = [this](ui::Component* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](ui::Column* c) { OnCliqueTitulo(c); };

    Q_Banco->AfterInsert = [this](db::Dataset& d) { Q_BancoAfterInsert(d); };
    Q_Banco->BeforePost = [this](db::Dataset& d) { Q_BancoBeforePost(d); };
    Q_Banco->BeforeDelete = [this](db::Dataset& d) { Q_BancoBeforeDelete(d); };
}

TF_Banco::~TF_Banco() {
    // The record dialog's controls read DS_Banco: it goes first.
    if (F_Banco_Detalhe) F_Banco_Detalhe->Free();
    // FormDestroy frees the dialog too and clears the pointer in the same way, so whichever of the
    // two runs second finds null and does not free it again.
    F_Banco_Detalhe = nullptr;
    // DS_Banco is a member and is destroyed right after this body, before the base class part of
    // the form. The grid has to let go of it now or it would hold a dangling pointer.
    DBGrid1->DataSource = nullptr;
    // Only the instance that is registered clears the global; another one must not wipe a pointer
    // that is not its own.
    if (F_Banco == this) F_Banco = nullptr;
}

void TF_Banco::FormCreate(ui::Component* Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    // The dialogs reach the list through the global instance.
    F_Banco = this;
    // The add, change and delete commands pass MainTable to the dialog, so it must be set before
    // any of them can be clicked.
    MainTable = Q_Banco;
    // The dialog gets a plain pointer to the data source and does not own it, which is why it must
    // be freed before this form's members.
    F_Banco_Detalhe = ui::Create<TF_Banco_Detalhe>(this, DS_Banco.get());
}

void TF_Banco::FormDestroy(ui::Component* Sender) {
    TF_EntryGrid2::FormDestroy(Sender);
    if (F_Banco_Detalhe) F_Banco_Detalhe->Free();
    F_Banco_Detalhe = nullptr;
}

void TF_Banco::B_NovoClick(ui::Component*) { F_Banco_Detalhe->NovoRegistro(MainTable); }

void TF_Banco::B_AlteraClick(ui::Component* Sender) {
    TF_EntryGrid2::B_AlteraClick(Sender);
    // The same query is handed over on every command, so the dialog edits the very row the grid
    // has selected.
    F_Banco_Detalhe->AlteraRegistro(MainTable);
}

void TF_Banco::B_ExcluiClick(ui::Component* Sender) {
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_Banco_Detalhe->ExcluiRegistro(MainTable);
}

void TF_Banco::B_PrintClick(ui::Component* Sender) {
    // Set before the base handler runs, so that this grid is already in place for it.
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

// Presses the button instead of calling its handler, so a double click takes the same way as the
// button.
void TF_Banco::DBGrid1DblClick(ui::Component*) { B_Altera->Click(); }

// Runs for every new row, before the user has typed anything, so a value entered later in the
// dialog replaces the default.
void TF_Banco::Q_BancoAfterInsert(db::Dataset& DataSet) {
    for (const PadraoBanco& p : PadroesBanco()) DataSet.FieldByName(p.coluna).SetValue(p.valor);
}

// Checks the code first and only then tidies the remittance number. The lookup is costly and is
// reached only in an edit that really changes the code: renaming bank 10 skips it, while turning
// 10 into 11 asks whether 10 is in use. An inserted row has no earlier code to protect.
void TF_Banco::Q_BancoBeforePost(db::Dataset& DataSet) {
    // A code whose rows elsewhere point at the bank would leave them pointing
    // at no bank (or at another one).
    db::Field& codigo = DataSet.FieldByName("CODIGO_BANCO");
    if (DataSet.State() == db::dsEdit && !codigo.OldValue().IsNullOrEmpty() &&
        codigo.AsString() != codigo.OldValue().AsString() && BancoEmUso(codigo.OldValue().AsFloat()))
        Recusa("O código do Banco " + CodigoTexto(codigo.OldValue()) +
                   " não pode ser alterado: agências, tipos de código de barras, extrato bancário, produtos "
                   "financeiros ou modalidades de pagamento usam este código.",
               ui::MsgDlgType::mtWarning);
    db::Field& remessa = DataSet.FieldByName("NUMERO_INICIAL_REMESSA_PAGFOR");
    // Blank or non-numeric text counts as 0 and becomes "1", as does "0". A valid entry is left
    // exactly as typed: "007" reads as 7 and stays "007". ValorGravado covers the empty value once
    // more in the SQL.
    if (rtl::StrToIntDef(rtl::Trim(remessa.AsString()), 0) < 1) remessa.SetAsString("1");
}

void TF_Banco::Q_BancoBeforeDelete(db::Dataset& DataSet) {
    const rtl::Variant codigo = DataSet.FieldByName("CODIGO_BANCO").Value();
    // A row with no code yet cannot be used by others, so it may be deleted without the query.
    if (!codigo.IsNullOrEmpty() && BancoEmUso(codigo.AsFloat()))
        Recusa("O Banco " + CodigoTexto(codigo) +
                   " não pode ser excluído: agências, tipos de código de barras, extrato bancário, produtos "
                   "financeiros ou modalidades de pagamento usam este código.",
               ui::MsgDlgType::mtWarning);
}

bool BancoEmUso(double codigoBanco) {
    // Each branch has its own bind, all six carrying the same code, so a further table needs both
    // a branch and an entry in the list below. UNION ALL is enough because only zero or more
    // matters. COUNT returns a row even when nothing matches, so the result is then 0 rather than
    // empty.
    const rtl::Variant usos = ValorConsulta(
        "SELECT /*PRG# 3466*/ COUNT(1) FROM (\n"
        "  SELECT CODIGO_BANCO FROM KORVA_FIN.AGENCIA WHERE CODIGO_BANCO = :B1\n"
        "  UNION ALL SELECT CODIGO_BANCO FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = :B2\n"
        "  UNION ALL SELECT CODIGO_BANCO FROM KORVA_FIN.CONFIG_BOLETO WHERE CODIGO_BANCO = :B3\n"
        "  UNION ALL SELECT CODIGO_BANCO FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE CODIGO_BANCO = :B4\n"
        "  UNION ALL SELECT CODIGO_BANCO FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = :B5\n"
        "  UNION ALL SELECT CODIGO_BANCO_MODALIDADE FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE\n"
        "             WHERE CODIGO_BANCO_MODALIDADE = :B6)",
        {{"B1", codigoBanco},
         {"B2", codigoBanco},
         {"B3", codigoBanco},
         {"B4", codigoBanco},
         {"B5", codigoBanco},
         {"B6", codigoBanco}});
    return usos.AsInteger() > 0;
}

void CadastraBancos() {
    // Declared before the form is created, so that it also releases it when creation or the modal
    // run throws.
    LiberaRegistro libera;
    // Without this reset, a creation that fails early would leave an older pointer here for the
    // release to free.
    F_Banco = nullptr;
    // The returned pointer is not kept: FormCreate has stored the form in F_Banco, which the next
    // line uses.
    ui::Create<TF_Banco>(ui::Application);
    F_Banco->ShowModal();
}

}  // namespace korva
