// The e-document screens' shared lookups.
#include "edoc/common/U_eDocConsultas.h"

#include <exception>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

// Judges by the form of emission stored in the document, not by the one the screen shows.
bool emitidoEmScan(db::Dataset& documento) { return Numero(documento.FieldByName("FORMA_EMISSAO")) == kFormaEmissaoScan; }

// Refuses only when the document went out in SCAN and the screen shows another form. A document
// issued in any other form passes here, whatever the screen shows.
void recusaCancelamentoForaDoScan(bool emScan, const TFormaEmissao& formaMostrada, const std::string& especie) {
    if (!emScan || formaMostrada.codigo == kFormaEmissaoScan) return;
    Recusa("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe " + especie +
               " selecionada transmitida em Contigência SCAN ",
           ui::MsgDlgType::mtWarning);
}

// Answers two questions in turn: whether the company's cattle purchase parameters ask for the
// guide at all, and whether the order has one.
bool existeGuiaRecolhimento(double id_ordem_compra_gado, double codigo_empresa) {
    const rtl::Variant informar =
        ValorConsulta("SELECT NVL(INFORMAR_GUIA_RECOLHIMENTO,0)INFORMAR_GUIA_RECOLHIMENTO"
                      "  FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                      {{"CODIGO_EMPRESA", rtl::Variant(codigo_empresa)}});
    // A company without a parameter row, or with a value other than 1, ends here and the guides
    // are not counted.
    if (informar.IsNullOrEmpty() || informar.AsFloat() != 1) return false;
    const rtl::Variant guias =
        ValorConsulta("SELECT COUNT(NUMERO_GUIA)QTDE_GUIA FROM KORVA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS"
                      " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
                      {{"ID_ORDEM_COMPRA_GADO", rtl::Variant(id_ordem_compra_gado)}});
    // COUNT(NUMERO_GUIA) skips nulls, so a guide row whose number is not filled in does not count.
    return !guias.IsNullOrEmpty() && guias.AsFloat() > 0;
}

// Reaches the purchase order through the settlement tied to the entry note, then asks
// existeGuiaRecolhimento. Any origin other than "FE" answers false without a query, and so does a
// note with no settlement.
bool existeGuiaRecolhimentoNotaAcerto(const std::string& origem, double sequencial_nota, double codigo_empresa) {
    if (rtl::Trim(origem) != "FE") return false;
    const rtl::Variant ordem =
        ValorConsulta("SELECT A.ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.ACERTO_NOTA_FISCAL ANF"
                      "  JOIN KORVA_PEC.ACERTO A ON A.ID_ACERTO = ANF.ID_ACERTO"
                      " WHERE ANF.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA",
                      {{"SEQUENCIAL_NOTA", rtl::Variant(sequencial_nota)}});
    return !ordem.IsNullOrEmpty() && existeGuiaRecolhimento(ordem.AsFloat(), codigo_empresa);
}

// Reads through the connection it is given, not through "Data_Base", which the other lookups here
// name. Answers 0 when the coupon is not found there.
double empresaCupom(db::Database& conexaoCupom, double id_cupom) {
    db::Query q;
    q.SetDatabase(&conexaoCupom);
    q.SQL.SetText("SELECT CODIGO_EMPRESA FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :CUPOM");
    q.ParamByName("CUPOM").SetValue(rtl::Variant(id_cupom));
    q.Open();
    return q.IsEmpty() ? 0 : Numero(q.Fields(0));
}

double empresaNota(double id_nota_fiscal) {
    return Numero(ValorConsulta("SELECT CODIGO_EMPRESA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :NOTA",
                                {{"NOTA", rtl::Variant(id_nota_fiscal)}}));
}

// NUMERO_PROTOCOLO wins when both columns are filled; PROTOCOLO_AUTORIZACAO is read only when the
// first is null.
std::string protocoloAutorizacaoNota(double id_nota_fiscal) {
    return TextoAparado(ValorConsulta("SELECT NVL(NUMERO_PROTOCOLO, PROTOCOLO_AUTORIZACAO) FROM KORVA_NFE.NOTA_FISCAL"
                                      " WHERE ID_NOTA_FISCAL = :NOTA",
                                      {{"NOTA", rtl::Variant(id_nota_fiscal)}}));
}

namespace {

// One document's situation written back in a unit of its own.
void RestauraSituacao(const char* sql, const char* documento, double id, const std::string& situacao) {
    // Shared by the note and the CT-e: each passes its own UPDATE, which must use the parameter
    // names :SITUACAO and :ID bound here.
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            ExecutaComando(sql, {{"SITUACAO", rtl::Variant(situacao)}, {"ID", rtl::Variant(id)}});
        });
    } catch (const rtl::EAbort&) {
        // Handlers are tried in order, so this one has to stand before the general one; otherwise
        // an abort could be wrapped as an ordinary error message.
        throw;
    } catch (const std::exception& e) {
        // The failure is passed on with its cause, so the caller learns that the document did not
        // get its earlier situation back.
        throw rtl::Exception(std::string("Problemas ao devolver a ") + documento + " à situação anterior\r" +
                             e.what());
    }
}

}  // namespace

void restaurarSituacaoNota(double id_nota_fiscal, const std::string& situacao) {
    RestauraSituacao("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = :SITUACAO WHERE ID_NOTA_FISCAL = :ID", "NFe",
                     id_nota_fiscal, situacao);
}

void restaurarSituacaoCTe(double id_cte, const std::string& situacao) {
    RestauraSituacao("UPDATE KORVA_FIS.CTE SET SITUACAO = :SITUACAO WHERE ID_CTE = :ID", "CTe", id_cte, situacao);
}

// The query comes back closed; the caller sets its parameters and opens it.
db::Query* CriaConsultaEmCache(ui::Component* dono, const std::string& nome, const std::string& sql) {
    db::Query* q = CriaConsulta(dono, nome);
    q->CachedUpdates = true;
    q->SQL.SetText(sql);
    return q;
}

// Each half is switched on by the other parameter being 0: note 123 with CT-e 0 runs the first
// half, note 0 with CT-e 45 the second. With both filled, no row comes back. UNION also drops
// repeats, so a manifest that lists the same document twice appears once.
db::Query* CriaConsultaMDFeDocumentos(ui::Component* dono) {
    return CriaConsultaEmCache(dono, "Q_MDFeDocumentos",
        "SELECT M.ID_MDFE, M.SITUACAO_MDFE, KORVA_FIS.PKG_MDFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE) DESCRICAO_SITUACAO"
        "  FROM KORVA_FIS.MDFE M JOIN KORVA_FIS.MDFE_DOCUMENTO D ON D.ID_MDFE = M.ID_MDFE"
        " WHERE D.ID_NOTA_FISCAL = :ID_NOTA_FISCAL AND :ID_CTE = 0"
        " UNION"
        " SELECT M.ID_MDFE, M.SITUACAO_MDFE, KORVA_FIS.PKG_MDFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE) DESCRICAO_SITUACAO"
        "  FROM KORVA_FIS.MDFE M JOIN KORVA_FIS.MDFE_DOCUMENTO D ON D.ID_MDFE = M.ID_MDFE"
        " WHERE D.ID_CTE = :ID_CTE AND :ID_NOTA_FISCAL = 0");
}

// Pass 0 for the identifier that does not apply. On true the cursor stays on the blocking
// manifest, and DocumentoCancelavel reads that row's description for its warning. With rows in
// situation C and then A, the loop passes the first and stops on the second; without rows the
// answer is false.
bool mdfeImpedeCancelamento(db::Query& Q_MDFeDocumentos, double id_cte, double id_nota_fiscal) {
    Q_MDFeDocumentos.Close();
    Q_MDFeDocumentos.ParamByName("ID_NOTA_FISCAL").SetValue(rtl::Variant(id_nota_fiscal));
    Q_MDFeDocumentos.ParamByName("ID_CTE").SetValue(rtl::Variant(id_cte));
    Q_MDFeDocumentos.Open();
    // A document may travel in several manifests (one cancelled, a new one
    // authorised): the one that still carries it blocks, in any row order.
    for (Q_MDFeDocumentos.First(); !Q_MDFeDocumentos.Eof(); Q_MDFeDocumentos.Next()) {
        const std::string situacao = TextoAparado(Q_MDFeDocumentos.FieldByName("SITUACAO_MDFE"));
        if (situacao != "D" && situacao != "C") return true;
    }
    // The loop has run to the end, so the cursor goes back to the first row for whoever reads the
    // query next.
    Q_MDFeDocumentos.First();
    return false;
}

// Shows the warning itself, so a caller that gets false has nothing more to tell the user. The
// document's own situation is tested first, and the manifests are queried only for an authorised
// one.
bool DocumentoCancelavel(db::Dataset& documento, db::Query& Q_MDFeDocumentos, double id_cte, double id_nota_fiscal) {
    // An id_cte of 0 marks a note; this only chooses the wording, as both identifiers go on to the
    // query.
    const bool nota = id_cte == 0;
    const auto aviso = [](const std::string& texto) { ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK); };
    if (Texto(documento.FieldByName("SITUACAO")) != "A") {
        aviso(nota ? "Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Autorizada\"!"
                   : "Atenção! Somente é permitido cancelar uma CTe na situação \"Autorizada\"!");
        return false;
    }
    if (mdfeImpedeCancelamento(Q_MDFeDocumentos, id_cte, id_nota_fiscal)) {
        // The situation quoted is that of the row where mdfeImpedeCancelamento stopped, so the
        // query must not be moved in between.
        aviso(std::string(nota ? "Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada"
                               : "Atenção! O CTe não poderá ser cancelado pois está ligado") +
              " a um MDFe que está com a situação \"" + Texto(Q_MDFeDocumentos.FieldByName("DESCRICAO_SITUACAO")) +
              "\"!");
        return false;
    }
    return true;
}

// A subordinate ROMANEIO is looked up by its master: if 12 has master 10, the manifest of 10 is
// found, and one without a master is used as it is. Both parameters must be bound; a null one
// matches nothing in its half, since = is never true against null.
const char* const kSqlMDFeRomaneioViagem =
    "SELECT MDFE.ID_MDFE FROM KORVA_FIS.MDFE MDFE"
    " WHERE MDFE.SEQUENCIAL_ROMANEIO = (SELECT NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO)"
    "                                     FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)"
    " UNION SELECT MDFE.ID_MDFE FROM KORVA_FIS.MDFE MDFE WHERE MDFE.ID_CTE_VIAGEM = :ID_CTE_VIAGEM";

namespace {

// The column name is joined into the text because an identifier cannot be a bound parameter; both
// callers pass a literal, and it should stay that way. The inner JOIN gives an empty answer for a
// note whose category is missing.
std::string IntermediadorNota(const char* coluna, double id_nota_fiscal) {
    const rtl::Variant v = ValorConsulta(std::string("SELECT C.") + coluna +
                                             " FROM KORVA_NFE.NOTA_FISCAL N"
                                             " JOIN KORVA_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = N.CATEGORIA"
                                             " WHERE N.ID_NOTA_FISCAL = :NOTA",
                                         {{"NOTA", rtl::Variant(id_nota_fiscal)}});
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

}  // namespace

std::string cnpjIntermediadorNota(double id_nota_fiscal) { return IntermediadorNota("CNPJ_INTERMEDIADOR", id_nota_fiscal); }

std::string perfilIntermediadorNota(double id_nota_fiscal) {
    return IntermediadorNota("IDENTIFICACAO_PERFIL", id_nota_fiscal);
}

// To be asked before sending. True means go on, which includes the case where no "Data_Base"
// connection is found; on false the warning has already been shown.
bool semTransacaoAbertaParaEnvio(const std::string& operacao) {
    const db::Database* base = db::Database::Find("Data_Base");
    if (!base || !base->InTransaction()) return true;
    ui::MessageDlg("Não é possível " + operacao +
                       " enquanto há alterações não gravadas nesta conexão: grave-as ou desfaça-as e repita a"
                       " operação. Nada foi enviado.",
                   ui::MsgDlgType::mtWarning, ui::mbOK);
    return false;
}

// Failures are swallowed twice, inside the block for the INSERT and around ExecSQL for the call
// itself, so the caller never learns whether the line was written.
void registrarLogRetorno(const std::string& form, const std::string& action, const std::string& obs) {
    db::Query q("Data_Base");
    // Inside a transaction someone else owns, the block's commit would end
    // that owner's work too.
    db::Database* base = q.GetDatabase();
    const std::string bloco =
        "BEGIN\n"
        " BEGIN\n"
        "  INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
        "    VALUES (USER, SYSDATE, :form, :action, :obs);\n"
        "  COMMIT;\n"
        // The log never stops the operation it records.
        " EXCEPTION WHEN OTHERS THEN\n"
        "   NULL;\n"
        " END;\n"
        "END;";
    // With a database at hand, BlocoNaTransacao adapts the block to that connection's transaction;
    // without one the text goes as it stands. The three parameters are bound afterwards because
    // they belong to the final text.
    q.SQL.SetText(base ? BlocoNaTransacao(*base, bloco) : bloco);
    q.ParamByName("form").SetAsString(form);
    q.ParamByName("action").SetAsString(action);
    q.ParamByName("obs").SetAsString(obs);
    try {
        q.ExecSQL();
    } catch (const std::exception&) {
        // Nor does a statement that could not even start.
    }
}

// Looks for the word anywhere in the reply and in any case, so ordinary text that contains it is
// taken for an error as well.
bool respostaErroManager(const std::string& retorno) {
    return rtl::UpperCase(retorno).find("EXCEPTION") != std::string::npos;
}

// With "|" as delimiter, "EXCEPTION|EErro|Falha" gives "EErro Falha": the first part is dropped,
// the second is the class and the rest is the message. With only one delimiter the class stays
// empty and the result starts with a space, as in " Falha". An empty delimiter returns the whole
// reply after a space.
std::string mensagemErroManager(const std::string& retorno, const std::string& delimitador) {
    std::string resto = retorno;
    if (!delimitador.empty()) {
        const size_t p = resto.find(delimitador);
        if (p != std::string::npos) resto.erase(0, p + delimitador.size());
    }
    std::string classe;
    if (!delimitador.empty()) {
        const size_t p = resto.find(delimitador);
        if (p != std::string::npos) {
            // The class is copied before the erase, which removes it from the text together with
            // its delimiter. Any further delimiter stays in the message.
            classe = resto.substr(0, p);
            resto.erase(0, p + delimitador.size());
        }
    }
    return classe + " " + resto;
}

}  // namespace korva
