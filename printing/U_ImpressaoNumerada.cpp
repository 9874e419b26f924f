// The numbering layouts: forms of firms that print their incoming invoices on
// their own numbered forms. The first print of an unnumbered invoice takes
// the next number of the company's outgoing-invoice sequence, stores it on
// the invoice, its stock-ledger rows and the sequence, and marks the invoice
// printed, in one transaction under an exclusive lock of the sequence table;
// later prints reuse the stored number. The Lisparo pair (80-column form of
// one firm, with a carried-forward total across pages and the invoice number
// top and bottom) differ only in the item line; Vemarisco prints another
// firm's pre-numbered form and so prints no number.
//
// The lock is held only until the commit: the page is laid out afterwards,
// so a preview or a slow printer never keeps the sequence locked.
#include <string>
#include <vector>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "printing/U_ImpressaoNotaEntrada.h"
#include "printing/U_LayoutNotaEntrada.h"

namespace korva {

namespace {

using report::TRDprint;

// Shared by the Lisparo item amounts, the brought-forward line and both footer tables, so a change
// here shows in all of them. The carry-out line and the Vemarisco item amounts have masks of their
// own.
const char* const kMascaraValorNumerada = "###,###,##0.00";

// The invoice number as printed: its shortest decimal text, of which only
// the last six characters when it is longer.
std::string TextoNumero(double numero) {
    // 1234567 gives the seven characters "1234567" and prints as 234567; 123456 has six and prints
    // whole. The skip in NumeraNota tests this same cut, so the two must change together.
    std::string t = rtl::FloatToStr(numero);
    return rtl::Length(t) >= 7 ? rtl::RightStr(t, 6) : t;
}

// Dates come through here as the dataset's own text, which Cabecalho then cuts by character
// position.
std::string TextoNumerada(db::Dataset& q, const char* campo) { return q.FieldByName(campo).AsString(); }
std::string Valor(db::Dataset& q, const char* campo, const char* mascara, int largura) {
    // Padded on the left so that the last digits of a column line up: a width of 10 printed at
    // column 107 ends at column 116.
    return AlinhaDireita(rtl::FormatFloat(mascara, q.FieldByName(campo).AsFloat()), largura);
}
// A rate in "0%" when it has a value, in the null mask when it has none.
std::string Aliquota(db::Dataset& q, const char* campo, const char* mascaraNula, int largura) {
    // Null is tested before the value is read because a missing rate and a rate of zero print
    // differently: a stored 0 goes through "0%", a null goes as zero through the caller's mask,
    // such as "###%".
    db::Field& f = q.FieldByName(campo);
    return AlinhaDireita(f.IsNull() ? rtl::FormatFloat(mascaraNula, 0) : rtl::FormatFloat("0%", f.AsFloat()), largura);
}
// Undoes the nvl(..., 'null') of LePropriedade, where an absent district, city or state comes back
// as the four-letter text. The comparison is exact and in lower case, as the SQL writes it.
std::string SemNull(const std::string& texto) { return texto == "null" ? std::string() : texto; }

// Replaces the whole statement, one string per line, with BeginUpdate and EndUpdate making it a
// single change. Parameters are set after this call, since their names come from the new text.
void Linhas(db::Query& q, std::initializer_list<const char*> linhas) {
    q.SQL.BeginUpdate();
    q.SQL.Clear();
    for (const char* l : linhas) q.SQL.Add(l);
    q.SQL.EndUpdate();
}

// Much of the code asks only whether the model is Vemarisco, so a value added here would take the
// Lisparo path for page size, header, footer and SQL. It would still need its own case in Item,
// where the switch has no default.
enum class Modelo { Lisparo, LisparoNovo, Vemarisco };

// The chosen rural property (Lisparo pair).
struct Propriedade {
    // Stays false when no row was found, and then the header query takes the client's own address
    // and NumeraNota leaves ID_PROPRIEDADE_RURAL alone. The other members have meaning only when
    // this is true.
    bool existe = false;
    std::string endereco, bairro, inscricao, cnpj, cidade, uf, cep;
    double id = 0;
};

// Looks up one property by its key and copies the row into plain values, so nothing depends on the
// query after the return. An unknown key gives the default object with existe false, not an error.
Propriedade LePropriedade(double propriedade) {
    db::Query q("Data_Base");
    // The state registration is preferred and the producer's one is used only when it is null;
    // both arrive under the name INSCRICAO_PRODUTOR.
    Linhas(q, {"select /*PRG# 1688*/ endereco, nvl(bairro,'null') bairro,",
               "       NVL(INSCRICAO_ESTADUAL, INSCRICAO_PRODUTOR) INSCRICAO_PRODUTOR, CNPJ,",
               "       nvl(cidade,'null') cidade, nvl(uf,'null') uf, cep, id_propriedade_rural",
               "  from korva_coop.propriedade_rural", " where id_propriedade_rural = :propriedade"});
    q.ParamByName("propriedade").SetAsFloat(propriedade);
    q.Open();
    Propriedade p;
    if (q.IsEmpty()) return p;
    p.existe = true;
    p.endereco = TextoNumerada(q, "endereco");
    p.bairro = TextoNumerada(q, "bairro");
    p.inscricao = TextoNumerada(q, "INSCRICAO_PRODUTOR");
    p.cnpj = TextoNumerada(q, "CNPJ");
    p.cidade = TextoNumerada(q, "cidade");
    p.uf = TextoNumerada(q, "uf");
    p.cep = TextoNumerada(q, "cep");
    p.id = q.FieldByName("id_propriedade_rural").AsFloat();
    return p;
}

// Builds the statement in pieces that must keep their order and their trailing commas, since each
// piece continues the column list of the one before. It also sets the property parameters, while
// the invoice, client and carrier parameters are left to Executa. The client is joined through a
// parameter and not through a column of the invoice, so the print register decides whose data is
// shown; a code with no client gives no row and no page.
void MontaCabecalho(db::Query& q, Modelo modelo, const Propriedade& prop) {
    const bool lisparo = modelo != Modelo::Vemarisco;
    q.SQL.BeginUpdate();
    q.SQL.Clear();
    q.SQL.Add(lisparo ? "SELECT /*PRG# 1688*/ " : "SELECT ");
    for (const char* l :
         {"       NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.CODIGO_FORNECEDOR, NE.CODIGO_EMPRESA, NE.ESPECIE,",
          "       NE.SERIE, NE.DATA_ENTRADA, NE.DATA_EMISSAO, NE.TOTAL_PRODUTOS, NE.VALOR_TOTAL, NE.FRETE,",
          "       NE.DESPESAS_ACESSORIAS, NE.USO_INTERNO, NE.ESPECIE_VOLUMES, NE.SITUACAO, NE.SEQUENCIAL_LANCAMENTO,",
          "       NE.PESO_BRUTO, NE.PESO_LIQUIDO,",
          "       NE.OBSERVACOES observacoes_corpo, NE.OBSERVACOES OBSERVACAO_NOTA, NE.DESCONTOS DESCONTO,",
          "       NVL(T.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA, T.UF UF_TRANSPORTADORA,",
          "       T.CGC CGC_TRANSPORTADORA, T.BAIRRO BAIRRO_TRANSPORTADORA, T.CIDADE CIDADE_TRANSPORTADORA,",
          "       T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA,"})
        q.SQL.Add(l);
    // Read only by the Vemarisco footer table, which is why the Lisparo statement leaves it out.
    if (!lisparo) q.SQL.Add("       T.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,");
    for (const char* l : {"       (SELECT SUM(IE.quantidade_und) FROM korva_mat.item_entrada IE",
                          "         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,",
                          "       '2' TIPO_FRETE,",
                          "       CL.CODIGO_CLIENTE, CL.NOME_FANTAZIA, CL.TIPO_PESSOA, CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,",
                          "       CL.CGC CGC_CLIENTE, CL.FONE FONE_CLIENTE, CL.FAX FAX_CLIENTE,"})
        q.SQL.Add(l);
    // The property's values are sent in as parameters and selected back under the client's column
    // names, so Cabecalho reads ENDERECO_CLIENTE and the rest without knowing their source.
    // CNPJ_PROPRIEDADE has no counterpart in the other branch and must not be read when existe is
    // false.
    if (lisparo && prop.existe) {
        q.SQL.Add("       :endereco ENDERECO_CLIENTE, :bairro BAIRRO_CLIENTE,");
        q.SQL.Add("       :inscricao_produtor INSCRICAO_ESTADUAL_CLIENTE, :cidade CIDADE_CLIENTE,");
        q.SQL.Add("       :cep CEP_CLIENTE, :uf UF_CLIENTE, :cnpj CNPJ_PROPRIEDADE,");
    } else {
        q.SQL.Add("       CL.ENDERECO || ' ' || CL.NUMERO ENDERECO_CLIENTE, CL.BAIRRO BAIRRO_CLIENTE,");
        // A client whose UF is 'EX' gets null registration, postal code and state, so those boxes
        // stay blank. The blank UF_CLIENTE also goes on to the item query as its :UF parameter.
        q.SQL.Add("       DECODE(CL.UF, 'EX', NULL, CL.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE,");
        q.SQL.Add("       CL.CIDADE CIDADE_CLIENTE, DECODE(CL.UF, 'EX', NULL, CL.CEP) CEP_CLIENTE,");
        q.SQL.Add("       DECODE(CL.UF, 'EX', NULL, CL.UF) UF_CLIENTE,");
    }
    for (const char* l :
         {"       KORVA_MAT.F_NATUREZA_OPERACAO(NE.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,",
          "       NAT.NOME DESCRICAO_NATUREZA_OPERACAO,",
          "       KORVA_MAT.F_ALIQUOTA_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS,",
          "       KORVA_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,",
          "       KORVA_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS,",
          "       KORVA_MAT.F_VALOR_IPI(NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL_IPI",
          "  FROM KORVA_MAT.NOTA_ENTRADA NE",
          " INNER JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"})
        q.SQL.Add(l);
    if (lisparo) {
        // The outer join keeps an invoice that has no carrier; its RAZAO_SOCIAL is then null and
        // NVL prints 'O Mesmo'.
        q.SQL.Add("  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NE.SEQUENCIAL_TRANSPORTADORA");
    } else {
        // With an inner join the carrier must exist. An invoice without one falls back on the
        // register's carrier in :TRANSPORTADORA, and if that is missing too the query returns no
        // row.
        q.SQL.Add(" INNER JOIN KORVA_VEN.TRANSPORTADORA T");
        q.SQL.Add("    ON T.SEQUENCIAL_TRANSPORTADORA = NVL(NE.SEQUENCIAL_TRANSPORTADORA, :TRANSPORTADORA)");
    }
    // Joined from the left so that an operation code without a matching row leaves the description
    // blank and does not drop the invoice.
    q.SQL.Add("  LEFT JOIN KORVA_MAT.NATUREZA_OPERACAO NAT");
    q.SQL.Add("    ON NAT.CODIGO_NATUREZA_OPERACAO = KORVA_MAT.NATUREZA_DEVOLUCAO(NE.SEQUENCIAL_NOTA_ENTRADA)");
    // The two spellings of the parameter match the two names Executa uses when it sets the key.
    q.SQL.Add(lisparo ? " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
                      : " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada");
    q.SQL.EndUpdate();
    // Set under the same condition that put these names into the text; without a property the
    // statement has no such parameters to find.
    if (lisparo && prop.existe) {
        q.ParamByName("endereco").SetAsString(prop.endereco);
        q.ParamByName("bairro").SetAsString(prop.bairro);
        q.ParamByName("inscricao_produtor").SetAsString(prop.inscricao);
        q.ParamByName("cidade").SetAsString(prop.cidade);
        q.ParamByName("cep").SetAsString(prop.cep);
        q.ParamByName("uf").SetAsString(prop.uf);
        q.ParamByName("cnpj").SetAsString(prop.cnpj);
    }
}

// One row per item in order of material name, so the printed order is alphabetical and not the
// order of entry. The caller sets the key and the state.
void MontaItens(db::Query& q, Modelo modelo) {
    q.SQL.BeginUpdate();
    q.SQL.Clear();
    q.SQL.Add(modelo != Modelo::Vemarisco ? "SELECT /*PRG# 1688*/ " : "SELECT ");
    q.SQL.Add("       I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, I.VALOR_TOTAL, I.CODIGO_SITUACAO_TRIBUTARIA,");
    q.SQL.Add("       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO, M.CODIGO_MATERIAL, M.NOME, C.CODIGO_NCM,");
    // Item reads these two columns for LisparoNovo alone, so the condition here and the one there
    // must stay the same.
    if (modelo == Modelo::LisparoNovo) q.SQL.Add("       I.IPI ALIQUOTA_IPI, I.VALOR_IPI,");
    q.SQL.Add("       0 DESCONTO, I.ICMS ALIQUOTA_ICMS");
    q.SQL.Add("  FROM KORVA_MAT.ITEM_ENTRADA I, KORVA_MAT.MATERIAL M, KORVA_MAT.ESTADO ES,");
    q.SQL.Add("       KORVA_FIS.CLASSIFICACAO_FISCAL C");
    q.SQL.Add(" WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL");
    q.SQL.Add("   AND I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada");
    // ES is tied to no other table, only to the parameter. The outer mark keeps the items when the
    // state is null or unknown, and the table must hold one row per UF, or every item would come
    // back several times.
    q.SQL.Add("   AND ES.UF (+) = :UF");
    // Keeps materials that have no fiscal classification; their CODIGO_NCM is null.
    q.SQL.Add("   AND C.ID_CLASSIFICACAO_FISCAL (+) = M.ID_CLASSIFICACAO_FISCAL");
    q.SQL.Add(" ORDER BY M.NOME ");
    q.SQL.EndUpdate();
}

// Takes the next number of the company's sequence for the invoice, under
// the table lock, in the connection's transaction (started here when none
// is running), and commits. On any failure the transaction is rolled back
// and the register's cached number discarded, so the invoice stays
// unnumbered and the sequence unchanged.
double NumeraNota(Modelo modelo, const RegistroImpressao& registro, const Propriedade& prop,
                  db::Query& cabecalho) {
    const bool lisparo = modelo != Modelo::Vemarisco;
    // The register's own connection is preferred, so that the lock, the edit of its row and the
    // updates below all fall in one transaction. On separate connections a rollback of one would
    // not undo the other.
    db::Database& base = registro.Q_Nota_Entrada && registro.Q_Nota_Entrada->GetDatabase()
                             ? *registro.Q_Nota_Entrada->GetDatabase()
                             : db::Database::Get("Data_Base");
    // Company and key are taken from the header row before the lock, so the locked stretch holds
    // no more work than it needs.
    const double empresa = cabecalho.FieldByName("codigo_empresa").AsFloat();
    const double sequencial = cabecalho.FieldByName("sequencial_nota_entrada").AsFloat();
    double numero = 0;
    {
        // Alone a transaction of its own; inside the caller's a savepoint,
        // whose commit stays the caller's.
        rtl::ScopeFail desfaz([&] {
            if (registro.Q_Nota_Entrada) registro.Q_Nota_Entrada->CancelUpdates();
        });
        TransacaoPontoSalvo transacao(base, "NUMERACAO_IMPRESSAO");
        {
            // The lock must come before the read of the maximum. A second print waits here until
            // the first has committed and then reads the raised value, so the two cannot take the
            // same number. Oracle still lets plain queries through an exclusive table lock. Inside
            // a caller's transaction the lock lasts until that transaction ends.
            db::Query trava;
            trava.SetDatabase(&base);
            Linhas(trava, {"Begin ", "lock table korva_mat.nota_saida_sequencia in exclusive mode; ", "End; "});
            trava.ExecSQL();
        }
        {
            db::Query proxima;
            proxima.SetDatabase(&base);
            // With 41 stored the invoice gets 42. The company needs its row in the table
            // beforehand: MAX over no rows is null, and the update further down changes existing
            // rows without inserting one.
            Linhas(proxima, {lisparo ? "Select /*PRG# 1688*/ Max(sequencia_nota) + 1 proxima_nota "
                                     : "Select Max(sequencia_nota) + 1 proxima_nota ",
                             "  from korva_mat.nota_saida_sequencia ", " where codigo_empresa = :empresa "});
            proxima.ParamByName("empresa").SetAsFloat(empresa);
            proxima.Open();
            numero = proxima.FieldByName("proxima_nota").AsFloat();
        }
        // A number ending in six zeros would print as 000000: skip it.
        std::string texto = rtl::FloatToStr(numero);
        // 2000000 has seven characters and ends in 000000, so the invoice takes 2000001; 100000
        // has six characters and is left as it is. The default of -1 keeps text that does not
        // parse from counting as zero.
        if (rtl::Length(texto) >= 7 && rtl::StrToFloatDef(rtl::RightStr(texto, 6), -1) == 0) numero += 1;

        // Writes to the row the register stands on, so that row must be the invoice being printed.
        // Edit is called only when the dataset is not already editing, so an edit the user has
        // open is continued and posted.
        if (db::Query* q = registro.Q_Nota_Entrada) {
            if (!q->Editing()) q->Edit();
            q->FieldByName("nota_entrada").SetAsFloat(numero);
            q->Post();
        }

        // One PL/SQL block carries all three updates: the sequence, the invoice and the stock
        // ledger rows of its items. If one fails the exception leaves the block and the whole
        // numbering is undone. Setting USO_INTERNO is what makes ImprimeNota reuse the number on
        // the next print.
        db::Query grava;
        grava.SetDatabase(&base);
        grava.SQL.BeginUpdate();
        grava.SQL.Add(" BEGIN  ");
        grava.SQL.Add(lisparo ? " UPDATE /*PRG# 1688*/ KORVA_MAT.NOTA_SAIDA_SEQUENCIA "
                              : " UPDATE KORVA_MAT.NOTA_SAIDA_SEQUENCIA ");
        grava.SQL.Add("    SET SEQUENCIA_NOTA = :nota ");
        grava.SQL.Add("  WHERE CODIGO_EMPRESA = :empresa; ");
        grava.SQL.Add(" UPDATE KORVA_MAT.NOTA_ENTRADA ");
        grava.SQL.Add("    SET USO_INTERNO = 'I', ");
        // Without a property the column keeps whatever it held, and the parameter is neither
        // written nor set.
        if (lisparo && prop.existe) grava.SQL.Add("        ID_PROPRIEDADE_RURAL = :propriedade, ");
        grava.SQL.Add("        NOTA_ENTRADA = :nota ");
        grava.SQL.Add("  WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada; ");
        grava.SQL.Add(" UPDATE KORVA_MAT.CONTA_CORRENTE_ESTOQUE ");
        grava.SQL.Add("    SET DOCUMENTO = :documento ");
        grava.SQL.Add("  WHERE SEQUENCIAL_MATERIAL IN (SELECT SEQUENCIAL_MATERIAL ");
        grava.SQL.Add("                                  FROM KORVA_MAT.ITEM_ENTRADA ");
        grava.SQL.Add("                                 WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada); ");
        grava.SQL.Add(" END;          ");
        grava.SQL.EndUpdate();
        grava.ParamByName("nota").SetAsFloat(numero);
        grava.ParamByName("documento").SetAsFloat(numero);
        grava.ParamByName("empresa").SetAsFloat(empresa);
        grava.ParamByName("sequencial_nota_entrada").SetAsFloat(sequencial);
        if (lisparo && prop.existe) grava.ParamByName("propriedade").SetAsFloat(prop.id);
        grava.ExecSQL();

        // Must stay the last statement of the scope: leaving it without this call undoes the
        // numbering.
        transacao.Confirma();
    }
    // Reached only after the confirmation succeeded. Clearing the cached edit any earlier would
    // leave CancelUpdates with nothing to take back on a failure.
    if (registro.Q_Nota_Entrada) registro.Q_Nota_Entrada->CommitUpdates();
    return numero;
}

// The Lisparo pair writes up to column 144 (the issue date with its time
// from column 126): the page is made that wide, since 80 columns of 17 cpi
// would drop every field right of column 80. At 17 cpi that is still a
// form of under nine inches.
constexpr int kColunasLisparo = 150;

// Read from the configuration at each call, once for every continued page and once for the last. A
// null or empty setting gives an empty text, and the caption is then printed with nothing after
// it.
std::string CodigoPostoFiscal() {
    rtl::Variant v = BuscaConfiguracao("CODIGO_POSTO_FISCAL");
    return v.IsNullOrEmpty() ? std::string() : rtl::Trim(v.AsString());
}

// A field of a form's footer: the column as stored (no mask), or formatted
// with its mask and right-aligned to the width; no column: the fixed "0,00".
struct CampoRodape {
    // The column is where the padded text starts, not where the digits do: BASE_ICMS on the
    // Lisparo form starts at 24 with width 15 and so ends at 38, before the next box at 41.
    int linha, coluna;
    const char* campo;
    const char* mascara;
    int largura;
};

const std::vector<CampoRodape> kRodapeLisparo = {
    {41, 24, "BASE_ICMS", kMascaraValorNumerada, 15},
    {41, 41, "IMPOSTO_ICMS", kMascaraValorNumerada, 15},
    {41, 72, nullptr, nullptr, 0},
    {41, 94, nullptr, nullptr, 0},
    {41, 105, "TOTAL_PRODUTOS", kMascaraValorNumerada, 21},
    {43, 24, "FRETE", kMascaraValorNumerada, 15},
    {43, 52, nullptr, nullptr, 0},
    {43, 94, nullptr, nullptr, 0},
    {43, 105, "VALOR_TOTAL", kMascaraValorNumerada, 21},
    {46, 24, "RAZAO_SOCIAL_TRANSPORTADORA", nullptr, 0},
    {46, 91, "TIPO_FRETE", nullptr, 0},
    {46, 109, "UF_TRANSPORTADORA", nullptr, 0},
    {46, 114, "CGC_TRANSPORTADORA", nullptr, 0},
    {48, 24, "ENDERECO_TRANSPORTADORA", nullptr, 0},
    {48, 81, "CIDADE_TRANSPORTADORA", nullptr, 0},
    {50, 30, "QUANTIDADE_VOLUMES", nullptr, 0},
    {50, 46, "ESPECIE_VOLUMES", nullptr, 0},
    {50, 102, "PESO_BRUTO", "#,##0.000", 9},
    {50, 119, "PESO_LIQUIDO", "#,##0.000", 9},
};

// Names INSCRICAO_ESTADUAL_TRANSP, which only the Vemarisco header query selects, so this table
// cannot be used with the Lisparo statement.
const std::vector<CampoRodape> kRodapeVemarisco = {
    {42, 8, "BASE_ICMS", kMascaraValorNumerada, 12},
    {42, 24, "IMPOSTO_ICMS", kMascaraValorNumerada, 11},
    {42, 50, nullptr, nullptr, 0},
    {42, 70, nullptr, nullptr, 0},
    {42, 80, "TOTAL_PRODUTOS", kMascaraValorNumerada, 16},
    {44, 8, "FRETE", kMascaraValorNumerada, 12},
    {44, 24, nullptr, nullptr, 0},
    {44, 50, nullptr, nullptr, 0},
    {44, 70, nullptr, nullptr, 0},
    {44, 80, "VALOR_TOTAL", kMascaraValorNumerada, 16},
    {47, 4, "RAZAO_SOCIAL_TRANSPORTADORA", nullptr, 0},
    {47, 58, "TIPO_FRETE", nullptr, 0},
    {47, 75, "CGC_TRANSPORTADORA", nullptr, 0},
    {49, 4, "ENDERECO_TRANSPORTADORA", nullptr, 0},
    {49, 48, "CIDADE_TRANSPORTADORA", nullptr, 0},
    {49, 71, "UF_TRANSPORTADORA", nullptr, 0},
    {49, 75, "INSCRICAO_ESTADUAL_TRANSP", nullptr, 0},
    {51, 10, "QUANTIDADE_VOLUMES", nullptr, 0},
    {51, 20, "ESPECIE_VOLUMES", nullptr, 0},
    {51, 72, "PESO_BRUTO", "#,##0.000", 11},
    {51, 85, "PESO_LIQUIDO", "#,##0.000", 11},
};

// Prints one invoice key from start to end and is built afresh for each print. Executa loads the
// register and the property, opens the header and then calls ImprimeNota for each header row; that
// fixes numero_ first and then writes header, items and footer through rd_. The writing methods
// rely on the members set before them and are not meant to be called on their own.
class ImpressaoNumerada {
public:
    ImpressaoNumerada(Modelo modelo, ui::Component* AOwner, TRDprint& rd, double SequencialNotaEntrada)
        : modelo_(modelo), owner_(AOwner), rd_(rd), chave_(SequencialNotaEntrada) {}

    void Executa() {
        std::string transporte = "N";
        // Comes first because the property, the client code and the fallback carrier are all taken
        // from it. The property in turn must be known before MontaCabecalho chooses its columns.
        registro_ = LeRegistroImpressao(owner_, chave_);
        if (Lisparo()) propriedade_ = LePropriedade(registro_.Propriedade);

        db::Query cabecalho("Data_Base");
        MontaCabecalho(cabecalho, modelo_, propriedade_);
        cabecalho.ParamByName(Lisparo() ? "SEQUENCIAL_NOTA_ENTRADA" : "sequencial_nota_entrada").SetAsFloat(chave_);
        AtribuiFloat(cabecalho, "CODIGO_CLIENTE", registro_.CodigoCliente);
        if (!Lisparo()) AtribuiFloat(cabecalho, "TRANSPORTADORA", registro_.Transportadora);
        cabecalho.Open();
        cabecalho.First();

        if (Lisparo()) {
            rd_.TamanhoQteColunas = kColunasLisparo;
            rd_.TamanhoQteLinhas = 68;
            rd_.TamanhoQteLPP = report::Oito;
            rd_.FonteTamanhoPadrao = report::S17cpp;
        } else {
            rd_.TamanhoQteColunas = 166;
            rd_.TamanhoQteLinhas = 66;
            rd_.TamanhoQteLPP = report::Seis;
            rd_.FonteTamanhoPadrao = report::S12cpp;
            rd_.UsaGerenciadorImpr = true;
        }
        // Stopped before Fechar (set-up cancelled, a failed numbering, an
        // error while writing), the job is dropped: nothing reaches the
        // printer and the caller's component is free for its next job.
        TrabalhoNota trabalho(rd_);
        // Asked before the first ImprimeNota, so a cancelled set-up leaves the invoice without a
        // number and the sequence untouched. Abort leaves by exception, and the destructor of
        // trabalho then drops the job.
        if (!Lisparo() && !rd_.Setup()) rtl::Abort();
        while (!cabecalho.Eof()) {
            ImprimeNota(cabecalho, transporte);
            cabecalho.Next();
            // The page is broken only when another row follows, so no blank form is fed after the
            // last one.
            if (!cabecalho.Eof()) rd_.Novapagina();
        }
        cabecalho.Close();
        // Closes the job after every row has been written. An error on the way skips it, but a
        // number already committed stays on the invoice and is reused by the next attempt.
        rd_.Fechar();
    }

private:
    bool Lisparo() const { return modelo_ != Modelo::Vemarisco; }

    void ImprimeNota(db::Query& cab, std::string& transporte) {
        // A null USO_INTERNO means not yet numbered. The new number is kept in numero_ because cab
        // was opened before the numbering and its NOTA_ENTRADA still holds the old value.
        if (cab.FieldByName("USO_INTERNO").IsNull())
            numero_ = NumeraNota(modelo_, registro_, propriedade_, cab);
        else
            numero_ = cab.FieldByName("NOTA_ENTRADA").AsFloat();

        db::Query itens("Data_Base");
        MontaItens(itens, modelo_);
        itens.ParamByName("sequencial_nota_entrada").SetAsFloat(cab.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat());
        itens.ParamByName("UF").SetAsString(TextoNumerada(cab, "UF_CLIENTE"));
        itens.Open();
        int quantidade = 0;
        // The count is needed before the first line is written, since the page estimate decides
        // whether the form breaks at all. The pass leaves the dataset at its end, hence the second
        // First.
        for (itens.First(); !itens.Eof(); itens.Next()) ++quantidade;
        itens.First();

        // The page estimate and the page-full test, as each form has them.
        int paginas;
        // For the Lisparo pair 20 items give 1, 21 give 2 and none gives 0; an invoice without
        // items still gets its header and footer.
        if (Lisparo())
            paginas = quantidade / 20 + (quantidade % 20 != 0 ? 1 : 0);
        else
            paginas = quantidade / 15 + (quantidade % 14 != 0 ? 1 : 0);
        const int inicio = Lisparo() ? 18 : 21, inicioSeguinte = Lisparo() ? 18 : 22;
        const int porPagina = Lisparo() ? 19 : 14, minimoPaginas = Lisparo() ? 1 : 14;
        const int colunaDeTransporte = Lisparo() ? 32 : 1, colunaATransportar = Lisparo() ? 32 : 28;

        Cabecalho(cab, true);
        // restantes counts down the page breaks still allowed, starting from the estimate.
        int restantes = paginas, linha = inicio, naPagina = 0, vindoDeTransporte = 0;
        double total = 0;
        for (; !itens.Eof(); itens.Next()) {
            ++linha;
            if (transporte == "S" && total != 0) {
                rd_.Imp(linha, colunaDeTransporte, "DE TRANSPORTE .....  " + rtl::FormatFloat(kMascaraValorNumerada, total));
                vindoDeTransporte = 1;
                transporte = "N";
                ++linha;
            }
            ++naPagina;
            Item(itens, linha);
            // Never reset at a page break: the carried figure is the running total of the invoice
            // so far, not the sum of one page.
            total += itens.FieldByName("VALOR_TOTAL").AsFloat();
            if (naPagina >= porPagina - vindoDeTransporte && paginas > minimoPaginas) {
                transporte = "S";
                ++linha;
                rd_.Imp(linha, colunaATransportar, "A TRANSPORTAR....    " + rtl::FormatFloat("##,###,##0.00", total));
                if (restantes != 0) {
                    // The order matters: the footer boxes of the page being left are filled first,
                    // then the page is fed, then the header is repeated on the new one.
                    Continuacao();
                    rd_.Novapagina();
                    Cabecalho(cab, false);
                    linha = inicioSeguinte;
                    --restantes;
                    naPagina = 0;
                }
            }
        }
        // Written once, after the last item, so the real totals stand on the last page and earlier
        // pages have asterisks in those boxes.
        Rodape(cab, paginas);
    }

    void Cabecalho(db::Query& q, bool primeiraPagina) {
        if (Lisparo()) {
            // Printed from numero_, not from the query column, which is stale when the number was
            // taken in this run.
            rd_.Imp(3, 130, TextoNumero(numero_));
            rd_.Imp(3, 112, "X");
            rd_.Imp(8, 24, rtl::Copy(TextoNumerada(q, "DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
            rd_.Imp(8, 50, TextoNumerada(q, "CODIGO_NATUREZA_OPERACAO"));
            rd_.Imp(11, 24, TextoNumerada(q, "CODIGO_CLIENTE") + "- " + TextoNumerada(q, "RAZAO_SOCIAL_CLIENTE"));
            // The property is tested first because CNPJ_PROPRIEDADE is missing from the statement
            // without one. A property with a blank CNPJ falls back on the client's CGC.
            std::string cnpj = propriedade_.existe ? TextoNumerada(q, "CNPJ_PROPRIEDADE") : std::string();
            rd_.Imp(11, 101, !cnpj.empty() ? cnpj : TextoNumerada(q, "CGC_CLIENTE"));
            rd_.Imp(11, 126, TextoNumerada(q, "DATA_EMISSAO"));
            rd_.Imp(13, 24, TextoNumerada(q, "ENDERECO_CLIENTE"));
            rd_.Imp(13, 81, SemNull(TextoNumerada(q, "BAIRRO_CLIENTE")));
            std::string cep = TextoNumerada(q, "CEP_CLIENTE");
            // On continuation pages 87654321 comes out as 87654-321; the first page prints the
            // column as stored.
            rd_.Imp(13, 109, primeiraPagina ? cep : rtl::Copy(cep, 1, 5) + "-" + rtl::Copy(cep, 6, 3));
            std::string entrada = TextoNumerada(q, "DATA_ENTRADA");
            // Relies on the date taking the first ten characters of the text. The rest, from the
            // eleventh on, is the time and goes two lines lower in the same column.
            rd_.Imp(13, 126, rtl::Copy(entrada, 1, 10));
            rd_.Imp(15, 24, SemNull(TextoNumerada(q, "CIDADE_CLIENTE")));
            rd_.Imp(15, 75, TextoNumerada(q, "FONE_CLIENTE"));
            rd_.Imp(15, 92, SemNull(TextoNumerada(q, "UF_CLIENTE")));
            rd_.Imp(15, 102, TextoNumerada(q, "INSCRICAO_ESTADUAL_CLIENTE"));
            rd_.Imp(15, 126, rtl::Copy(entrada, 11, 20));
            return;
        }
        rd_.Imp(2, 75, "XX");
        rd_.Imp(7, 1, rtl::Copy(TextoNumerada(q, "DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
        rd_.Imp(7, 33, TextoNumerada(q, "CODIGO_NATUREZA_OPERACAO"));
        rd_.Imp(10, 2, TextoNumerada(q, "RAZAO_SOCIAL_CLIENTE"));
        rd_.Imp(10, 63, TextoNumerada(q, "CGC_CLIENTE"));
        rd_.Imp(10, 86, TextoNumerada(q, "DATA_EMISSAO"));
        rd_.Imp(12, 2, TextoNumerada(q, "ENDERECO_CLIENTE"));
        rd_.Imp(12, 48, TextoNumerada(q, "BAIRRO_CLIENTE"));
        rd_.Imp(12, 73, TextoNumerada(q, "CEP_CLIENTE"));
        rd_.Imp(12, 86, rtl::Copy(TextoNumerada(q, "DATA_ENTRADA"), 1, 10));
        rd_.Imp(14, 2, TextoNumerada(q, "CIDADE_CLIENTE"));
        rd_.Imp(14, 45, TextoNumerada(q, "FONE_CLIENTE"));
        rd_.Imp(14, 59, TextoNumerada(q, "UF_CLIENTE"));
        rd_.Imp(14, 63, TextoNumerada(q, "INSCRICAO_ESTADUAL_CLIENTE"));
    }

    void Item(db::Query& i, int linha) {
        switch (modelo_) {
            case Modelo::Lisparo:
            case Modelo::LisparoNovo: {
                // Both forms print the same fields up to the ICMS rate; the newer one moves them
                // left, the total from column 122 to 111 for instance, to make room for the IPI
                // rate and amount on the right.
                const bool novo = modelo_ == Modelo::LisparoNovo;
                rd_.Imp(linha, 24, Valor(i, "CODIGO_MATERIAL", "######", 7));
                rd_.Imp(linha, 33, rtl::Copy(TextoNumerada(i, "NOME"), 1, 34));
                rd_.Imp(linha, novo ? 80 : 89, TextoNumerada(i, "CODIGO_SITUACAO_TRIBUTARIA"));
                rd_.Imp(linha, novo ? 88 : 93, TextoNumerada(i, "UNIDADE_ENTRADA"));
                rd_.Imp(linha, novo ? 89 : 95, Valor(i, "QUANTIDADE_UND", "##0.000#", 10));
                rd_.Imp(linha, novo ? 96 : 107, Valor(i, "VALOR_UNITARIO", kMascaraValorNumerada, 10));
                rd_.Imp(linha, novo ? 111 : 122, Valor(i, "VALOR_TOTAL", kMascaraValorNumerada, 11));
                rd_.Imp(linha, novo ? 123 : 133, Aliquota(i, "ALIQUOTA_ICMS", "###%", novo ? 3 : 5));
                if (novo) {
                    rd_.Imp(linha, 127, Aliquota(i, "ALIQUOTA_IPI", "###%", 3));
                    rd_.Imp(linha, 129, Valor(i, "VALOR_IPI", "###,##0.00", 9));
                }
                break;
            }
            case Modelo::Vemarisco:
                rd_.Imp(linha, 1, AlinhaDireita(TextoNumerada(i, "CODIGO_MATERIAL"), 5));
                rd_.Imp(linha, 7, rtl::Copy(TextoNumerada(i, "NOME"), 1, 35));
                rd_.Imp(linha, 48, TextoNumerada(i, "CODIGO_SITUACAO_TRIBUTARIA"));
                rd_.Imp(linha, 52, TextoNumerada(i, "UNIDADE_ENTRADA"));
                rd_.Imp(linha, 55, Valor(i, "QUANTIDADE_UND", "00#.###", 6));
                rd_.Imp(linha, 65, Valor(i, "VALOR_UNITARIO", ",##0.0000", 10));
                rd_.Imp(linha, 79, Valor(i, "VALOR_TOTAL", ",##0.00", 11));
                rd_.Imp(linha, 91, Aliquota(i, "ALIQUOTA_ICMS", "#0%", 6));
                break;
        }
    }

    // The fill of a page that continues on the next one.
    void Continuacao() {
        // Covers the boxes that Rodape would fill, since the amounts are still partial here. It
        // must run before the page is fed. On the Lisparo form the fiscal post code and the
        // invoice number are still printed, so each sheet can be matched to its invoice.
        if (Lisparo()) {
            const std::string s6 = "******";
            for (int c : {24, 52, 72, 94, 114}) rd_.Imp(41, c, s6);
            for (int c : {24, 52, 94, 114}) rd_.Imp(43, c, s6);
            rd_.Imp(46, 24, "****************");
            rd_.Imp(46, 109, "***");
            rd_.Imp(46, 114, "********");
            rd_.Imp(48, 24, "****************");
            rd_.Imp(48, 81, "*******");
            rd_.Imp(48, 114, "*********");
            rd_.Imp(50, 30, "***");
            rd_.Imp(50, 46, "*****");
            rd_.Imp(50, 64, "DIVERSAS");
            rd_.Imp(50, 102, "*******");
            rd_.Imp(50, 119, "*******");
            rd_.Imp(53, 78, "CODIGO DO POSTO FISCAL: " + CodigoPostoFiscal());
            rd_.Imp(64, 124, TextoNumero(numero_));
            return;
        }
        const std::string s6 = "******";
        for (int l : {42, 44})
            for (int c : {8, 24, 50, 70, 82}) rd_.Imp(l, c, s6);
        rd_.Imp(47, 4, "****************");
        rd_.Imp(47, 58, "***");
        rd_.Imp(47, 60, "********");
        rd_.Imp(47, 75, "***");
        rd_.Imp(49, 4, "****************");
        rd_.Imp(49, 48, "****************");
        rd_.Imp(49, 71, "***");
        rd_.Imp(49, 75, "*********");
        rd_.Imp(51, 10, "***");
        rd_.Imp(51, 20, "*****");
        rd_.Imp(51, 72, "*******");
        rd_.Imp(51, 85, "*******");
    }

    void EscreveCampos(db::Query& q, const std::vector<CampoRodape>& campos) {
        for (const CampoRodape& c : campos) {
            // The missing column is tested first: such entries have no mask either, and would
            // otherwise reach FieldByName with a null name.
            if (!c.campo)
                rd_.Imp(c.linha, c.coluna, "0,00");
            else if (!c.mascara)
                rd_.Imp(c.linha, c.coluna, TextoNumerada(q, c.campo));
            else
                rd_.Imp(c.linha, c.coluna, Valor(q, c.campo, c.mascara, c.largura));
        }
    }

    void Rodape(db::Query& q, int paginas) {
        std::string obs = TextoNumerada(q, "observacoes_corpo");
        if (Lisparo()) {
            // Sliced by position as stored.
            EscreveObservacaoTresLinhas(rd_, 36, 33, ObservacaoSemQuebras(obs));
            EscreveCampos(q, kRodapeLisparo);
            rd_.Imp(53, 78, "CODIGO DO POSTO FISCAL: " + CodigoPostoFiscal());
            rd_.Imp(64, 124, TextoNumero(numero_));
            return;
        }
        // Every line of the observation, empty ones included.
        int linha = 27 + paginas;
        for (const std::string& l : LinhasObservacao(obs)) rd_.Imp(linha++, 20, l);
        EscreveCampos(q, kRodapeVemarisco);
    }

    Modelo modelo_;
    ui::Component* owner_;
    // Borrowed from the caller, who must keep it alive for the whole run; the page settings made
    // in Executa are written straight into it.
    TRDprint& rd_;
    double chave_;
    // Its Q_Nota_Entrada may be null, which NumeraNota tests before each use; the number is then
    // stored through SQL alone.
    RegistroImpressao registro_;
    // Left at its default for Vemarisco, so existe is false there.
    Propriedade propriedade_;
    // Set at the start of ImprimeNota, before any header, footer or continuation reads it.
    double numero_ = 0;
};

}  // namespace

// RDprint is dereferenced at once, so it must not be null. The object is a temporary that lives
// until Executa returns or throws.
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaLisparo) {
    ImpressaoNumerada(Modelo::Lisparo, AOwner, *RDprint, SequencialNotaEntrada).Executa();
}

// Same run as Lisparo; the model adds the IPI columns to the item query and shifts the item line.
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaLisparoNovo) {
    ImpressaoNumerada(Modelo::LisparoNovo, AOwner, *RDprint, SequencialNotaEntrada).Executa();
}

// The only one of the three that asks for printer set-up; the number is still taken and stored
// although the form does not show it.
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaVemarisco) {
    ImpressaoNumerada(Modelo::Vemarisco, AOwner, *RDprint, SequencialNotaEntrada).Executa();
}

}  // namespace korva
