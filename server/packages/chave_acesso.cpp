// The store's rule for the access key of the documents the companies issue
// (NF-e and NFC-e in KORVA_NFE.NOTA_FISCAL, CT-e in KORVA_FIS.CTE, MDF-e in
// KORVA_FIS.MDFE): one routine builds the 44 digits from the document's own
// fields, and every caller takes the key from it.
//
// KORVA.MONTA_CHAVE_ACESSO builds a key from its parts (the demo data uses
// it); KORVA.PKG_CHAVE_ACESSO.CHAVE_DOCUMENTO gives the key a stored
// document's fields make, CHAVE_REFERENCIADA the key a reference to a
// stored document carries; ATUALIZAR_CHAVE stores a document's key before a
// send, after its emission form, number, series or date changed. The numeric code is kept from the document's key (an NF-e's
// SENHA_CHAVE_ACESSO, which its TX2 writes as cNF; the MDF-e's id), so only
// the parts that changed change. A document the authority has accepted
// (authorised, cancelled, denied, voided, closed) keeps its key: its key
// names that accepted content and is never given to other content.
#include "server/packages/chave_acesso.h"

#include <map>
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/timezone.h"
#include "server/packages/fuso_horario.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;


std::string ZerosChave(const std::string& texto, size_t n) {
    const std::string d = rtl::OnlyDigits(texto);
    if (d.size() >= n) return d.substr(d.size() - n);
    return std::string(n - d.size(), '0') + d;
}

std::string TextoChave(const Variant& v) {
    if (v.IsNullOrEmpty()) return std::string();
    // Numbers come back as floats from a NUMBER column: their integer text.
    if (v.IsNumeric()) return std::to_string(static_cast<long long>(v.AsFloat()));
    return rtl::Trim(v.AsString());
}

const std::map<std::string, std::string>& CodigosUF() {
    static const std::map<std::string, std::string> codigos = {
        {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
        {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
        {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
        {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};
    return codigos;
}

// The state's letters from its letters or its code.
std::string SiglaUF(const std::string& uf) {
    const std::string t = rtl::UpperCase(rtl::Trim(uf));
    if (!rtl::IsDigits(t) || t.empty()) return t;
    const std::string codigo = CodigoUFIbge(t);
    for (const auto& [sigla, c] : CodigosUF())
        if (c == codigo) return sigla;
    return std::string();
}

// The "YYMM" from its date (or from a text that already is one).
// The date is the machine's wall time; the key names the month of the
// issue in the issuer's state, as its dhEmi is written.
std::string AammChave(const Variant& data, const std::string& uf) {
    if (data.IsNullOrEmpty()) return std::string();
    if (data.Type() == rtl::VarType::String) {
        const std::string t = rtl::Trim(data.AsString());
        if (t.size() == 4 && rtl::IsDigits(t)) return t;
    }
    const std::string momento = rtl::LocalToISO8601InZone(data.AsDateTime(), ZonaHorariaUF(SiglaUF(uf)));
    return momento.substr(2, 2) + momento.substr(5, 2);
}

// The document kinds: the table, its id, its situation column and the
// situations in which the authority holds the key.
struct DocumentoChave {
    const char* nome;
    const char* tabela;
    const char* id;
    const char* situacao;
    const char* aceitas;
    const char* rotulo;
};

const DocumentoChave kDocumentosChave[] = {
    {"NFE", "KORVA_NFE.NOTA_FISCAL", "ID_NOTA_FISCAL", "SITUACAO", "ACGRI", "NF-e"},
    {"CTE", "KORVA_FIS.CTE", "ID_CTE", "SITUACAO", "ACG", "CT-e"},
    {"MDFE", "KORVA_FIS.MDFE", "ID_MDFE", "SITUACAO_MDFE", "ACGE", "MDF-e"},
};

const DocumentoChave* DocumentoDeChave(const Variant& nome) {
    const std::string n = nome.IsNullOrEmpty() ? std::string() : rtl::UpperCase(rtl::Trim(nome.AsString()));
    for (const DocumentoChave& d : kDocumentosChave)
        if (n == d.nome) return &d;
    ora::RaiseApplicationError(-20001, "Tipo de documento sem chave de acesso: " + n + ".");
}

// A stored document's key parts, read through one statement of each kind.
// `proprio` is false for a document another issuer's key names (an NF-e
// row of a received document): the store does not build that key.
struct CamposChave {
    std::string uf, aamm, cnpj, modelo, serie, numero, forma, codigo, chave, situacao;
    bool proprio = false;
};

CamposChave LeCamposChave(Session& s, const DocumentoChave& d, const Variant& id) {
    CamposChave c;
    const std::string nome = d.nome;
    const std::string sql =
        nome == "NFE"
            ? "SELECT E.UF, N.DATA_EMISSAO, E.CGC, NVL(M.CODIGO_MODELO_DOCUMENTO, '55'), N.SERIE, N.NUMERO_DOCUMENTO,"
              " NVL(N.FORMA_EMISSAO, 1), N.SENHA_CHAVE_ACESSO, N.CHAVE_ACESSO, N.SITUACAO,"
              " DECODE(N.EMITENTE, 1, 1, 0), N.ID_NOTA_FISCAL"
              "  FROM KORVA_NFE.NOTA_FISCAL N"
              "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
              "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
              "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M"
              "    ON M.ID_MODELO_DOCUMENTO_EFD = NVL(N.ID_MODELO_DOCUMENTO_EFD, NE.ID_MODELO_DOCUMENTO_EFD)"
              " WHERE N.ID_NOTA_FISCAL = :id"
        : nome == "CTE"
            ? "SELECT NVL(TO_CHAR(C.EMITENTE_UF_CODIGO_IBGE), E.UF), C.DATA_EMISSAO, NVL(C.EMITENTE_CNPJ, E.CGC),"
              " NVL(C.MODELO_DOCUMENTO_FISCAL, '57'), C.SERIE, C.NUMERO_DOCUMENTO, NVL(C.FORMA_EMISSAO, 1),"
              " SUBSTR(C.CHAVE_ACESSO, 36, 8), C.CHAVE_ACESSO, C.SITUACAO,"
              " DECODE(NVL(C.CTE_IMPORTADO_TERCEIRO, 0), 1, 0, 1), C.ID_CTE"
              "  FROM KORVA_FIS.CTE C LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
              " WHERE C.ID_CTE = :id"
            : "SELECT NVL(TO_CHAR(M.EMITENTE_UF_CODIGO_IBGE), E.UF), M.DATA_EMISSAO, NVL(M.EMITENTE_CNPJ, E.CGC),"
              " NVL(M.MODELO_CODIGO_DOCUMENTO, '58'), M.SERIE, M.NUMERO_MDFE, NVL(M.FORMA_EMISSAO, 1),"
              " M.ID_MDFE, M.CHAVE_ACESSO, M.SITUACAO_MDFE, 1, M.ID_MDFE"
              "  FROM KORVA_FIS.MDFE M LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = M.CODIGO_EMPRESA"
              " WHERE M.ID_MDFE = :id";
    auto r = s.Execute(sql, {{"id", id}});
    if (r.rows.empty()) return c;
    const auto& l = r.rows[0];
    c.uf = TextoChave(l[0]);
    c.aamm = AammChave(l[1], c.uf);
    c.cnpj = TextoChave(l[2]);
    c.modelo = TextoChave(l[3]);
    c.serie = TextoChave(l[4]);
    c.numero = TextoChave(l[5]);
    c.forma = TextoChave(l[6]);
    c.chave = TextoChave(l[8]);
    c.situacao = TextoChave(l[9]);
    c.proprio = !l[10].IsNullOrEmpty() && l[10].AsInteger() == 1;
    // The numeric code: the document's own (an NF-e's password, a CT-e's
    // key), else the one its key carries, else the document's id.
    c.codigo = TextoChave(l[7]);
    if (c.codigo.empty() && c.chave.size() == 44 && rtl::IsDigits(c.chave)) c.codigo = c.chave.substr(35, 8);
    if (c.codigo.empty()) c.codigo = TextoChave(l[11]);
    return c;
}

std::string ChaveDosCampos(const CamposChave& c) {
    if (!c.proprio || c.numero.empty() || c.cnpj.empty()) return std::string();
    return MontaChaveAcesso(c.uf, c.aamm, c.cnpj, c.modelo, c.serie.empty() ? "1" : c.serie, c.numero,
                            c.forma.empty() ? "1" : c.forma, c.codigo);
}

// Stores the key the document's fields make. A document the authority
// already accepted keeps its key; asking it to take another is an error.
void GravaChaveDocumento(Session& s, const DocumentoChave& d, const Variant& id) {
    const CamposChave c = LeCamposChave(s, d, id);
    const std::string chave = ChaveDosCampos(c);
    if (chave.empty() || chave == c.chave) return;
    if (!c.situacao.empty() && std::string(d.aceitas).find(c.situacao[0]) != std::string::npos && !c.chave.empty())
        ora::RaiseApplicationError(-20002, std::string("A ") + d.rotulo + " " + c.numero +
                                               " já foi aceita pela SEFAZ com a chave " + c.chave +
                                               ": sua forma de emissão, número, série e data não mudam mais.");
    const std::string tabela = d.tabela, coluna = d.id;
    s.Execute("UPDATE " + tabela + " SET CHAVE_ACESSO = :chave WHERE " + coluna + " = :id",
              {{"chave", Variant(chave)}, {"id", id}});
    const std::string nome = d.nome;
    if (nome == "NFE") {
        // The TX2 writes the password as cNF; the register shows the key of
        // the own incoming invoice behind the note.
        s.Execute("UPDATE KORVA_NFE.NOTA_FISCAL SET SENHA_CHAVE_ACESSO = :codigo WHERE ID_NOTA_FISCAL = :id",
                  {{"codigo", Variant(static_cast<double>(std::stoll(chave.substr(35, 8))))}, {"id", id}});
        s.Execute("UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = :chave WHERE ID_NOTA_FISCAL = :id",
                  {{"chave", Variant(chave)}, {"id", id}});
    } else if (nome == "MDFE") {
        s.Execute("UPDATE KORVA_FIS.MDFE SET CHAVE_ACESSO_DIGITO = :dv WHERE ID_MDFE = :id",
                  {{"dv", Variant(chave[43] - '0')}, {"id", id}});
    }
}

}  // namespace

std::string CodigoUFIbge(const std::string& uf) {
    const auto& codigos = CodigosUF();
    const std::string t = rtl::UpperCase(rtl::Trim(uf));
    if (rtl::IsDigits(t) && !t.empty()) return t.size() >= 2 ? t.substr(t.size() - 2) : "0" + t;
    auto it = codigos.find(t);
    return it == codigos.end() ? std::string() : it->second;
}

int DigitoChaveAcesso(const std::string& d43) {
    int soma = 0, peso = 2;
    for (size_t i = d43.size(); i-- > 0;) {
        soma += (d43[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

std::string MontaChaveAcesso(const std::string& uf, const std::string& aamm, const std::string& cnpj,
                             const std::string& modelo, const std::string& serie, const std::string& numero,
                             const std::string& forma, const std::string& codigo) {
    const std::string cUF = CodigoUFIbge(uf);
    if (cUF.empty() || rtl::OnlyDigits(aamm).size() != 4) return std::string();
    std::string chave = cUF + rtl::OnlyDigits(aamm) + ZerosChave(cnpj, 14) + ZerosChave(modelo, 2) +
                        ZerosChave(serie, 3) + ZerosChave(numero, 9) + ZerosChave(forma, 1) + ZerosChave(codigo, 8);
    chave += static_cast<char>('0' + DigitoChaveAcesso(chave));
    return chave;
}

void AtualizaChaveAcesso(Session& s, const std::string& documento, const Variant& id) {
    if (!id.IsNullOrEmpty()) GravaChaveDocumento(s, *DocumentoDeChave(Variant(documento)), id);
}

void RegisterChaveAcesso() {
    // From its parts: the state (code or letters), the issue date, the
    // issuer's CNPJ, model, series, number, emission form and numeric code.
    ora::RegisterFunction(
        "KORVA.MONTA_CHAVE_ACESSO",
        {{"P_UF"}, {"P_DATA_EMISSAO"}, {"P_CNPJ"}, {"P_MODELO"}, {"P_SERIE"}, {"P_NUMERO"}, {"P_FORMA_EMISSAO"},
         {"P_CODIGO"}},
        [](Session&, Args& a) {
            const std::string chave =
                MontaChaveAcesso(TextoChave(a[0]), AammChave(a[1], TextoChave(a[0])), TextoChave(a[2]), TextoChave(a[3]),
                                 TextoChave(a[4]), TextoChave(a[5]),
                                 a[6].IsNullOrEmpty() ? std::string("1") : TextoChave(a[6]), TextoChave(a[7]));
            return chave.empty() ? rtl::Null() : Variant(chave);
        },
        ora::ValueKind::Text);

    // The key a stored document's fields make ('NFE', 'CTE', 'MDFE'); Null
    // for a document the store does not issue or that lacks its number.
    ora::RegisterFunction(
        "KORVA.PKG_CHAVE_ACESSO.CHAVE_DOCUMENTO", {{"P_DOCUMENTO"}, {"P_ID"}},
        [](Session& s, Args& a) {
            const DocumentoChave& d = *DocumentoDeChave(a[0]);
            const std::string chave = a[1].IsNullOrEmpty() ? std::string() : ChaveDosCampos(LeCamposChave(s, d, a[1]));
            return chave.empty() ? rtl::Null() : Variant(chave);
        },
        ora::ValueKind::Text);

    // The key a reference should carry: the key of the stored document of
    // the same issuer, model, series and number, else the reference itself
    // with its check digit right.
    ora::RegisterFunction(
        "KORVA.PKG_CHAVE_ACESSO.CHAVE_REFERENCIADA", {{"P_CHAVE"}},
        [](Session& s, Args& a) {
            const std::string chave = TextoChave(a[0]);
            if (chave.size() != 44 || !rtl::IsDigits(chave)) return a[0];
            auto r = s.Execute(
                "SELECT MIN(K.CHAVE) FROM ("
                " SELECT CHAVE_ACESSO CHAVE FROM KORVA_NFE.NOTA_FISCAL"
                " UNION ALL SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA"
                " UNION ALL SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE"
                " UNION ALL SELECT CHAVE_ACESSO FROM KORVA_FIS.MDFE) K"
                " WHERE SUBSTR(K.CHAVE, 7, 28) = :parte AND LENGTH(K.CHAVE) = 44",
                {{"parte", Variant(chave.substr(6, 28))}});
            if (!r.rows.empty() && !r.rows[0][0].IsNullOrEmpty()) return r.rows[0][0];
            return Variant(chave.substr(0, 43) + static_cast<char>('0' + DigitoChaveAcesso(chave.substr(0, 43))));
        },
        ora::ValueKind::Text);

    ora::RegisterProcedure("KORVA.PKG_CHAVE_ACESSO.ATUALIZAR_CHAVE", {{"P_DOCUMENTO"}, {"P_ID"}},
                           [](Session& s, Args& a) {
                               const DocumentoChave& d = *DocumentoDeChave(a[0]);
                               AtualizaChaveAcesso(s, d.nome, a[1]);
                               return Variant();
                           });
}

}  // namespace server::packages
