// The shared database routines: one-column lookups, the system settings,
// session facts (company, user, server clock), sequences, the session's
// key-list scratch table and the audit log. Each routine runs one statement
// on its own temporary query on "Data_Base" and keeps nothing open.
#include <cctype>
#include <memory>

#include "frame/U_KORVA.h"
#include "frame/U_DataModule_Library.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Set by the first list screen; the audit log stays silent before that.
bool gAuditoriaAtiva = false;

// Each call gives a fresh, unopened query that the caller owns; it is destroyed when the pointer
// goes out of scope, so early returns and exceptions need no cleanup.
std::unique_ptr<db::Query> NovaConsulta() { return std::make_unique<db::Query>("Data_Base"); }

// The first column of the first row, Null when there is none.
rtl::Variant PrimeiroValor(db::Query& q) {
    // The SQL text and the parameters must be set before this call, and rows after the first are
    // ignored. A Null result covers two cases the caller can't tell apart: no row, and a first row
    // whose column is null.
    q.Open();
    return q.Eof() ? rtl::Null() : q.Fields(0).Value();
}

// Folds Null and empty into "", so comparisons need no separate null branch: RegistroAlterado
// relies on this to treat null and "" as the same content.
std::string Texto(const rtl::Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }

}  // namespace

// One-way switch: the flag is private to this file and nothing here clears it, so once on it stays
// on until the process ends.
void AtivaAuditoria() { gAuditoriaAtiva = true; }
bool AuditoriaAtiva() { return gAuditoriaAtiva; }

// Only valorChave is bound; the table, the columns and the condition become part of the SQL text
// and must be valid fragments. With table T, column C, key K and condition "X = 1" the statement
// reads "SELECT C FROM T WHERE K = :1 AND (X = 1)".
rtl::Variant BuscaValorCampo(const std::string& tabela, const std::string& campo, const std::string& campoChave,
                             const std::string& condicao, const rtl::Variant& valorChave) {
    auto q = NovaConsulta();
    q->SQL.BeginUpdate();
    q->SQL.Add("SELECT " + campo + " FROM " + tabela + " WHERE " + campoChave + " = :1");
    // The parentheses keep an OR inside the condition from escaping the key test: a bare "A = 1 OR
    // B = 2" would also bring rows of other keys.
    if (!condicao.empty()) q->SQL.Add("AND (" + condicao + ")");
    q->SQL.EndUpdate();
    // Bound as text: a Null key becomes the empty text, which matches no row.
    q->ParamByName("1").SetAsString(Texto(valorChave));
    return PrimeiroValor(*q);
}

// Reads several columns of one row in one trip: campo may be a list such as "A, B", and each
// selected column becomes one parameter of the returned list, which the caller owns.
std::unique_ptr<db::ParamList> BuscaValoresCampos(const std::string& tabela, const std::string& campo,
                                                  const std::string& campoChave, const std::string& condicao,
                                                  const rtl::Variant& valorChave) {
    auto q = NovaConsulta();
    q->SQL.BeginUpdate();
    q->SQL.Add("SELECT " + campo + " FROM " + tabela + " WHERE " + campoChave + " = :1");
    if (!condicao.empty()) q->SQL.Add("AND (" + condicao + ")");
    q->SQL.EndUpdate();
    // The key is assigned as a variant and keeps its own type here, unlike in BuscaValorCampo,
    // which binds it as text.
    q->ParamByName("1").Value = valorChave;
    q->Open();
    // nullptr means no row was found, so callers must test it before reading; a row with only null
    // columns still gives a full list of empty texts.
    if (q->Eof()) return nullptr;
    auto lista = std::make_unique<db::ParamList>();
    for (int i = 0; i < q->FieldCount(); ++i) {
        const db::Field& f = q->Fields(i);
        // The name comes from the result column, so an alias in campo is the name to look the
        // value up by. The declared type is the column's, even though the value stored below is
        // text.
        db::Param& p = lista->CreateParam(f.DataType(), f.FieldName(), db::ParamDir::InputOutput);
        // Kept as text, as the screens read it back; a null column gives "".
        p.Value = rtl::Variant(f.IsNull() ? std::string() : f.AsString());
    }
    return lista;
}

// The statement has no WHERE, so the answer is well defined only while the settings table holds a
// single row. The column name goes into the text as given; Null comes back for an unset column.
rtl::Variant BuscaConfiguracao(const std::string& coluna) {
    auto q = NovaConsulta();
    q->SQL.Add("SELECT " + coluna + " FROM KORVA.CONFIG_KORVA");
    return PrimeiroValor(*q);
}

rtl::Variant EmpresaAtual() {
    auto q = NovaConsulta();
    q->SQL.Add("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual");
    rtl::Variant v = PrimeiroValor(*q);
    // Null passes through unconverted, so a caller can tell "no company chosen" from a company
    // number.
    return v.IsNullOrEmpty() ? v : rtl::Variant(static_cast<long long>(v.AsInteger()));
}

std::string UsuarioBanco() {
    auto q = NovaConsulta();
    // USER is a reserved word in Oracle, so it can serve as a column alias only in quotes.
    q->SQL.Add("select user \"USER\" from dual");
    return Texto(PrimeiroValor(*q));
}

int CodigoUsuarioBanco() {
    auto q = NovaConsulta();
    q->SQL.Add("select uid \"CODIGO_USER\" from dual");
    rtl::Variant v = PrimeiroValor(*q);
    return v.IsNullOrEmpty() ? 0 : v.AsInt();
}

std::string NomeInstalacao() {
    auto q = NovaConsulta();
    // An aggregate without GROUP BY returns one row even from an empty table; its value is then
    // null and the result "". With several rows the lowest name in sort order wins.
    q->SQL.Add("select UPPER(min(name)) NAME from KORVA.parameters");
    return Texto(PrimeiroValor(*q));
}

std::string NomeEmpresa(double codigoEmpresa) {
    // Zero or a negative code stands for all companies and is answered without touching the
    // database. An unknown positive code gives "" instead.
    if (codigoEmpresa <= 0) return "<Todas>";
    auto q = NovaConsulta();
    q->SQL.Add("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q->ParamByName("empresa").SetAsFloat(codigoEmpresa);
    return rtl::UpperCase(Texto(PrimeiroValor(*q)));
}

// The logo is optional, so a missing row, a null column, another image format and a database error
// all end as nullptr: callers need one test and no exception handling. The returned bytes belong
// to the caller.
std::unique_ptr<rtl::Bytes> LogotipoEmpresa() {
    try {
        auto q = NovaConsulta();
        q->SQL.Add(std::string("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA") +
                   " WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA");
        q->Open();
        if (q->Eof() || q->Fields(0).IsNull()) return nullptr;
        auto imagem = std::make_unique<rtl::Bytes>(q->Fields(0).AsBytes());
        // Only a Windows bitmap loads; anything else prints without a logo.
        if (imagem->size() < 2 || (*imagem)[0] != 'B' || (*imagem)[1] != 'M') return nullptr;
        return imagem;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string RamoAtividadeEmpresa(double codigoEmpresa) {
    auto q = NovaConsulta();
    q->SQL.Add(std::string("SELECT RAMO_ATIVIDADE FROM KORVA_FIS.EMPRESA ") + " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ");
    q->ParamByName("CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
    return Texto(PrimeiroValor(*q));
}

// Takes the time from the database server, so that workstations with differing clocks agree. DUAL
// gives exactly one row, which is why there is no end-of-data test before the field is read.
rtl::TDateTime DataHoraServidor() {
    auto q = NovaConsulta();
    q->SQL.Add("SELECT SYSDATE \"Data\" FROM DUAL");
    q->Open();
    return q->FieldByName("Data").AsDateTime();
}

// Builds and drops a Sequencia for a single number; code that needs many should keep one object
// and call Proximo on it, which reuses the query.
double ProximoSequencial(const std::string& sequencia) { return Sequencia(sequencia).Proximo(); }

// Outer spaces are trimmed before the check, so " KORVA.SEQ_A " is accepted, while an empty name
// or "SEQ A" throws before any statement exists.
Sequencia::Sequencia(const std::string& sequencia) : nome_(rtl::Trim(sequencia)) {
    // The name goes into the statement's text: only a plain (schema.)name.
    bool simples = !nome_.empty();
    // The cast matters: an accented letter can be a negative char, and passing a negative value to
    // std::isalnum is undefined behaviour.
    for (char c : nome_)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '$' && c != '#') simples = false;
    if (!simples) throw rtl::Exception("Sequence " + nome_ + " não existe!");
}

// Defaulted here, where db::Query is a complete type, as destroying the query held in q_ requires.
Sequencia::~Sequencia() = default;

// The statement is built on the first call and kept. Each later call closes and reopens it,
// because only a new execution of NEXTVAL draws a new number. The query stays open between calls,
// until the next one or the object's end. Oracle doesn't take numbers back on rollback, so gaps
// are normal. A double holds whole numbers exactly up to 2^53.
double Sequencia::Proximo() {
    try {
        if (!q_) {
            q_ = NovaConsulta();
            q_->SQL.Add("SELECT " + nome_ + ".NEXTVAL SEQUENCIAL FROM DUAL");
        }
        q_->Close();
        q_->Open();
        return q_->FieldByName("SEQUENCIAL").AsFloat();
    } catch (const std::exception&) {
        throw rtl::Exception("Sequence " + nome_ + " não existe!");
    }
}

// Returns 0 both for an unknown entity and for one whose flag is null, so 0 can't be read as proof
// that the entity exists.
int EntidadeAtiva(double idEntidade) {
    auto q = NovaConsulta();
    q->SQL.BeginUpdate();
    q->SQL.Add(" select ativa ");
    q->SQL.Add("   from korva_ven.entidade ");
    q->SQL.Add("  where id_entidade = :id_entidade ");
    q->SQL.EndUpdate();
    q->ParamByName("id_entidade").SetAsFloat(idEntidade);
    rtl::Variant v = PrimeiroValor(*q);
    return v.IsNullOrEmpty() ? 0 : v.AsInt();
}

// The answer is whether a row exists, not a value in it. The resource name must match in full,
// ignoring case, while the API name may match anywhere: "pay" finds "MyPayApi". An empty API name
// turns the pattern into "%%", which fits any non-null name. An API without a URL counts as
// disabled.
bool IntegracaoHabilitada(const std::string& nomeApi, const std::string& NomeRecurso) {
    auto q = NovaConsulta();
    q->SQL.BeginUpdate();
    q->SQL.Add("select 1 existe");
    q->SQL.Add("  from korva_mat.integracao_api a");
    q->SQL.Add("  join korva_mat.integracao_recurso r on r.id_integracao_api = a.id_integracao_api");
    q->SQL.Add(" where upper(r.nome_recurso) = upper(:nome_recurso)");
    q->SQL.Add("   and upper(a.nome) like '%' || upper(:nome_api) || '%'");
    q->SQL.Add("   and a.url is not null");
    q->SQL.EndUpdate();
    q->ParamByName("nome_recurso").SetAsString(NomeRecurso);
    q->ParamByName("nome_api").SetAsString(nomeApi);
    q->Open();
    return !q->Eof();
}

// The decision is made by the package function on the server; this wrapper only binds the five
// values by name and turns a null answer into 0.
int LiberacaoVencimentoTitulo(const std::string& numeroTitulo, const std::string& usuarioLiberado,
                              double codigoEmpresa, double codigoFornecedor, rtl::TDateTime dataVencimento) {
    auto q = NovaConsulta();
    q->SQL.BeginUpdate();
    q->SQL.Add("select korva_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, :codigo_fornecedor,");
    q->SQL.Add("       :numero_titulo, :usuario_liberado, :data_vencimento) liberacao");
    q->SQL.Add("  from korva.dual");
    q->SQL.EndUpdate();
    q->ParamByName("codigo_empresa").SetAsFloat(codigoEmpresa);
    q->ParamByName("codigo_fornecedor").SetAsFloat(codigoFornecedor);
    q->ParamByName("numero_titulo").SetAsString(numeroTitulo);
    q->ParamByName("usuario_liberado").SetAsString(usuarioLiberado);
    q->ParamByName("data_vencimento").SetAsDateTime(dataVencimento);
    rtl::Variant v = PrimeiroValor(*q);
    return v.IsNullOrEmpty() ? 0 : v.AsInt();
}

// The caller owns the opened query through the raw pointer and must delete it. A query that
// consulta pointed to before is not freed here, so it must be released first.
db::Query* AbreConsulta(db::Query*& consulta, const std::string& sql) {
    auto q = std::make_unique<db::Query>("data_base");
    q->SQL.Clear();
    q->SQL.Add(sql);
    q->Open();
    // Ownership moves only after Open has succeeded: if it throws, the new query is destroyed and
    // consulta keeps its previous value.
    consulta = q.release();
    return consulta;
}

// There is no result to test: a permitted user returns normally, and anyone else gets the warning
// followed by rtl::Abort. Call it before the work it guards.
void VerificaPermissaoFaturarCTe() {
    rtl::Variant permitido;
    {
        auto q = NovaConsulta();
        q->SQL.BeginUpdate();
        // An employee whose flag was never filled in counts as permitted, since null becomes 1;
        // only an explicit 0 refuses.
        q->SQL.Add("Select nvl(cte_permitir_faturar,1) cte_permitir_faturar");
        q->SQL.Add("  from korva_rh.funcionario");
        q->SQL.Add(" where username = TRIM(User) ");
        q->SQL.EndUpdate();
        permitido = PrimeiroValor(*q);
    }
    // A user without an employee row has no permission either.
    if (!permitido.IsNullOrEmpty() && permitido.AsFloat() != 0) return;
    ui::MessageDlg("O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba "
                   "\"Permissões\" sub-aba \"CTe\". Por Favor Verifique!",
                   ui::MsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
}

bool VerificaHomologacaoBoleto(const std::string& conta, bool avisa, double idEspecieCobranca,
                               double sequencialContaCorrente) {
    // The inner block destroys the query before the dialog can appear, so no cursor stays open
    // while the user reads the message.
    bool homologado;
    {
        auto q = NovaConsulta();
        q->SQL.BeginUpdate();
        q->SQL.Add("select hb.versao_patch, nvl(hb.homologado,0) homologado, hb.chave_boleto");
        q->SQL.Add("  from korva_fin.homologacao_boleto hb");
        q->SQL.Add(" where hb.id_especie_cobranca = :id_especie_cobranca");
        q->SQL.Add("   and hb.sequencial_conta_corrente = :sequencial_conta_corrente");
        q->SQL.EndUpdate();
        q->ParamByName("id_especie_cobranca").SetAsFloat(idEspecieCobranca);
        q->ParamByName("sequencial_conta_corrente").SetAsFloat(sequencialContaCorrente);
        q->Open();
        homologado = !q->Eof();
    }
    // avisa controls the message only; the result is the same with or without it, so a caller can
    // ask silently and show its own text.
    if (!homologado && avisa) {
        // The charge type is padded to five digits for display: 7 appears as "00007".
        std::string texto = "ATENÇÃO: Não está homologada a impressão de boleto para a conta " + conta +
                            ", espécie de cobrança " + rtl::FormatFloat("00000", idEspecieCobranca) +
                            " #VERSAO_SISTEMA" +
                            " e não será possível a emissão do boleto, por favor, contacte o administrador do "
                            "sistema!";
        texto = rtl::StringReplace(texto, "#VERSAO_SISTEMA", "", rtl::rfReplaceAll);
        ui::MessageDlgCaption(".:: Advertência ::.", texto, ui::MsgDlgType::mtWarning, ui::mbOK);
    }
    return homologado;
}

// Refreshes an open dataset while keeping the user's place; the second argument is ignored. The
// bookmark has to be taken before Close, while there is still a current row.
void ReabreConsulta(db::Dataset*& consulta, const std::string&) {
    db::Bookmark marca = consulta->GetBookmark();
    consulta->Close();
    consulta->Open();
    // The marked row may be gone after the refresh, so the bookmark is tested first; if it no
    // longer holds, the cursor stays where Open left it.
    if (!consulta->IsEmpty() && consulta->BookmarkValid(marca)) consulta->GotoBookmark(marca);
    consulta->FreeBookmark(marca);
}

bool RegistroAlterado(db::Query* consulta) {
    if (!consulta || !consulta->Active() || consulta->IsEmpty()) return false;
    if (consulta->State() == db::DataSetState::Edit) {
        for (int i = 0; i < consulta->FieldCount(); ++i) {
            const db::Field& f = consulta->Fields(i);
            // Blobs are judged by their modified flag rather than by content. Other fields compare
            // current and old text, so a value typed over and then restored counts as unchanged.
            if (f.IsBlob()) {
                if (f.Modified()) return true;
            } else if (Texto(f.Value()) != Texto(f.OldValue())) {
                return true;
            }
        }
        return false;
    }
    if (consulta->State() == db::DataSetState::Insert) {
        // A new record has no old values to compare with, so one filled field is enough to make it
        // changed, including a default that code has put there.
        for (int i = 0; i < consulta->FieldCount(); ++i) {
            const db::Field& f = consulta->Fields(i);
            if (f.IsBlob() ? f.Modified() : !f.IsNull()) return true;
        }
    }
    return false;
}

// Run this before filling a list: InsereClausulaIn only adds rows, so values left under the same
// key would join the new ones.
void LimpaClausulaIn(int lista) {
    auto query = NovaConsulta();
    query->SQL.Add("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave");
    query->ParamByName("Chave").SetAsInteger(lista);
    query->ExecSQL();
}

void InsereClausulaIn(int lista, const rtl::Variant& valor) {
    std::string coluna;
    // The variant's type picks the column that receives the value: 42 goes to NUMERO, "42" to
    // CARACTER. Each piece also closes the column list opened in the INSERT text. Null matches no
    // case and throws before any statement is built.
    switch (valor.Type()) {
        case rtl::VarType::Integer:
        case rtl::VarType::Float:
        case rtl::VarType::Currency: coluna = "NUMERO ) "; break;
        case rtl::VarType::DateTime: coluna = "DATA )"; break;
        case rtl::VarType::String: coluna = "CARACTER ) "; break;
        default: throw rtl::Exception("Tipo de dado inválido!");
    }
    auto query = NovaConsulta();
    query->SQL.BeginUpdate();
    query->SQL.Add("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , ");
    query->SQL.Add(coluna);
    query->SQL.Add("VALUES ( :CHAVE , :DADOS )");
    query->SQL.EndUpdate();
    query->ParamByName("CHAVE").SetAsInteger(lista);
    // A date goes as a date: its text with the time of day is not one the
    // server's default date format reads back.
    if (valor.Type() == rtl::VarType::DateTime)
        query->ParamByName("DADOS").SetAsDateTime(valor.AsDateTime());
    else
        query->ParamByName("DADOS").SetAsString(valor.AsString());
    query->ExecSQL();
}

void GravaLogAuditoria(std::string& log, const std::string& acao, const std::string& form) {
    rtl::Variant ativa = BuscaConfiguracao("ativa_log_auditoria");
    if (ativa.IsNullOrEmpty() || ativa.AsFloat() != 0) return;
    // The two tests from here on skip the entry for the KORVA user and until AtivaAuditoria has
    // been called.
    if (UsuarioBanco() == "KORVA") return;
    if (!gAuditoriaAtiva) return;
    auto q = NovaConsulta();
    // Inside a transaction someone else holds the row joins it: the block's
    // commit would end that owner's work too.
    db::Database* base = q->GetDatabase();
    // A query without a database object counts as having no foreign transaction, so its block
    // commits for itself.
    const bool alheia = base && base->InTransaction();
    q->SQL.BeginUpdate();
    // The inner block swallows SQL errors raised by the insert or the commit, so a failed log
    // entry doesn't stop the action being logged. Errors outside the block, such as a lost
    // connection, still reach the caller.
    q->SQL.Add("begin");
    q->SQL.Add(" begin");
    q->SQL.Add("  insert into KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)");
    q->SQL.Add("    values (USER, sysdate, :form, :action, :log ); ");
    if (!alheia) q->SQL.Add("  commit;");
    q->SQL.Add(" EXCEPTION WHEN others THEN");
    q->SQL.Add("   null;");
    q->SQL.Add(" end;");
    q->SQL.Add("end;");
    q->SQL.EndUpdate();
    q->ParamByName("form").SetAsString(form);
    q->ParamByName("action").SetAsString(acao);
    q->ParamByName("log").SetAsString(log);
    q->ExecSQL();
}

std::string TraduzMensagemErro(const std::string& mensagem) {
    auto q = NovaConsulta();
    q->SQL.Add("select korva.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual");
    q->ParamByName("mensagem").SetAsString(mensagem);
    std::string traduzida = Texto(PrimeiroValor(*q));
    // A blank translation falls back to the original message, so the user never gets an empty
    // error box. Trimming serves the test only; the translated text is returned as it came.
    return rtl::Trim(traduzida).empty() ? mensagem : traduzida;
}

bool VerificaPermissao(const std::string&, const std::string&) { return true; }

// Copies the main session's connection settings, so the target gets them in time only if it is
// still closed.
void CopiaParametrosSessao(db::Database& sessao) {
    db::Database& principal = db::Database::Get("Data_Base");
    sessao.Params.Assign(principal.Params);
    // An empty driver name isn't copied, which leaves the target with its own, such as the
    // "ORACLE" given by AbreSessaoAdicional.
    if (!principal.DriverName.empty()) sessao.DriverName = principal.DriverName;
    // An adopted embedded-store session has no parameter list: its store
    // file is the server.
    if (principal.Params.Values("SERVER NAME").empty())
        if (db::Connection* conexao = principal.Handle())
            for (const auto& [nome, valor] : conexao->ConnectParams()) sessao.Params.SetValues(nome, valor);
}

// Opens a second session with the main one's settings, so its transactions are independent of the
// main session's. The caller owns it; if Open throws, it is destroyed on the way out.
std::unique_ptr<db::Database> AbreSessaoAdicional(const std::string& nome) {
    auto sessao = std::make_unique<db::Database>(nome, "ORACLE");
    sessao->LoginPrompt = false;
    CopiaParametrosSessao(*sessao);
    // Must be set before Open, because the handler prepares the session when the connection is
    // made.
    sessao->AfterConnect = [](db::Database& d) { PreparaSessaoAplicacao(d); };
    sessao->Open();
    return sessao;
}

}  // namespace korva
