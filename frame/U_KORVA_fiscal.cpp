// Fiscal questions of the invoice, item and mapping screens: deferral, DIEF
// substitution codes, single-phase fuel taxation and its ad-rem rate, the
// consumption-tax reform, tax units, customer regions and access keys.
#include <regex>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dbctrls.h"

namespace korva {

namespace {

const char* const kCRLF = "\r\n";

// The first column of the first row, Null when there is none.
rtl::Variant PrimeiroValorFiscal(db::Query& q) {
    q.Open();
    return q.Eof() ? rtl::Null() : q.Fields(0).Value();
}

// The nature types go into the statement as text, so only a plain list of
// quoted codes is accepted there.
void ConfereTiposNatureza(const std::string& tipos) {
    // Static, so the pattern is compiled once. It accepts "'E', 'S'" and rejects "E, S" as well as
    // an empty list, which would leave "in ()" in the statement. No quote is allowed inside a
    // code, so a code can't end its own literal early.
    static const std::regex lista(R"(\s*'[A-Za-z0-9_ ]*'\s*(,\s*'[A-Za-z0-9_ ]*'\s*)*)");
    if (!std::regex_match(tipos, lista)) throw rtl::Exception("Tipos de natureza inválidos: " + tipos);
}

// Pads but never cuts: "123" to size 5 gives "00123", while a text already longer than the size
// comes back whole.
std::string ZerosEsquerda(const std::string& texto, size_t tamanho) {
    return texto.size() >= tamanho ? texto : std::string(tamanho - texto.size(), '0') + texto;
}

// Gives the two-digit form used in access keys: month 3 becomes "03" and year 2024 becomes "24".
std::string DoisDigitos(int valor) { return ZerosEsquerda(rtl::IntToStr(valor % 100), 2); }

}  // namespace

// A pFlag of -1 asks for the flag to be looked up by tax situation code; other values are used as
// given, without a query. With -1 and an empty code no lookup happens, and the field ends up
// disabled like for any value other than 1.
void HabilitaCampoDiferimento(const std::string& pCodigoSituacao, ui::DBEdit* pCampo, int pFlag) {
    if (pFlag == -1 && !pCodigoSituacao.empty()) {
        rtl::Variant v = BuscaValorCampo("Korva_fis.Situacao_Tributaria", "diferimento", "codigo_situacao_tributaria",
                                         "", rtl::Variant(pCodigoSituacao));
        // An unknown code (or one without the flag) has no deferral.
        pFlag = v.IsNullOrEmpty() ? 0 : v.AsInt();
    }
    if (!pCampo) return;
    if (pFlag == 1) {
        pCampo->Enabled = true;
        pCampo->Color = ui::clWhite;
    } else {
        pCampo->Enabled = false;
        // Disabling also writes zero to the bound field, so a value entered under an earlier code
        // doesn't stay in the record where the user can no longer change it.
        if (db::Field* f = pCampo->Field()) f->SetAsFloat(0);
        pCampo->Color = ui::clMenu;
    }
}

rtl::Variant BuscaOperacaoSTDief(const std::string& pTiposNatureza, double pCodigoNatureza, double pValorImposto) {
    // Must run before the statement is assembled, since the list is pasted into its text; a
    // malformed list throws here.
    ConfereTiposNatureza(pTiposNatureza);
    db::Query q("Data_Base");
    // The decode chooses between two columns of the same row: a tax value of 0 takes
    // operacao_st_dief_sem, anything else operacao_st_dief.
    q.SQL.Add(" SELECT decode(:p_valorImposto, 0, o.operacao_st_dief_sem, o.operacao_st_dief) operacao_st_dief FROM "
              "korva_mat.natureza_operacao o WHERE o.tipo_natureza in (" +
              pTiposNatureza + ")" + " AND o.codigo_natureza_operacao = :p_codigo_natureza");
    q.ParamByName("p_valorImposto").SetAsFloat(pValorImposto);
    q.ParamByName("p_codigo_natureza").SetAsFloat(pCodigoNatureza);
    q.Open();
    return q.Eof() ? rtl::Null() : q.FieldByName("operacao_st_dief").Value();
}

// Two conditions must both hold: the table marks the code as single-phase, and the code ends in
// one of four accepted pairs of digits.
bool CSTMonofasica(const std::string& pCodigoSituacao) {
    db::Query q("Data_Base");
    q.SQL.Add("select st.tributacao_monofasica");
    q.SQL.Add("  from korva_fis.situacao_tributaria st");
    q.SQL.Add(" where nvl(st.tributacao_monofasica,0) = 1");
    q.SQL.Add("   and st.codigo_situacao_tributaria = :p_codigo");
    q.ParamByName("p_codigo").SetAsString(pCodigoSituacao);
    q.Open();
    if (q.Eof() || pCodigoSituacao.size() < 3) return false;
    // Only the last two characters count: "061" gives 61 and passes, "060" gives 60 and fails even
    // if the table flags it. Non-numeric endings become 0, which isn't accepted.
    int final = rtl::StrToIntDef(pCodigoSituacao.substr(pCodigoSituacao.size() - 2), 0);
    return final == 2 || final == 15 || final == 53 || final == 61;
}

int ProdutoTributacaoMonofasica(const std::string& pTipo, double pSequencialProduto) {
    db::Query q("Data_Base");
    q.SQL.Add("select korva_ven.pkg_produto_origem_combustivel.produto_tributacao_monofasica(:sequencial_produto, "
              ":tipo) tributacao_monofasica");
    q.SQL.Add("  from korva.dual");
    q.ParamByName("sequencial_produto").SetAsFloat(pSequencialProduto);
    q.ParamByName("tipo").SetAsString(pTipo);
    rtl::Variant v = PrimeiroValorFiscal(q);
    // A null answer from the package function becomes 0.
    return v.IsNullOrEmpty() ? 0 : v.AsInt();
}

std::string UnidadeTributavelProduto(double pSequencialProduto) {
    db::Query q("Data_Base");
    q.SQL.Add("select cf.unidade_tributavel");
    q.SQL.Add("  from korva_ven.produto p");
    // The inner join means a product without a fiscal classification finds no row, just as an
    // unknown product does.
    q.SQL.Add(" inner join korva_fis.classificacao_fiscal cf on p.id_classificacao_fiscal = cf.id_classificacao_fiscal");
    q.SQL.Add(" where p.sequencial_produto = :sequencial_produto");
    q.ParamByName("sequencial_produto").SetAsFloat(pSequencialProduto);
    return PrimeiroValorFiscal(q).AsString();
}

void BuscaAdRemICMS(double& pAdRem, double& pIndiceMistura, double pCodigoMaterial, rtl::TDateTime pDataEntrada) {
    // Both outputs are cleared first, so when no rate applies the caller gets zeros and not the
    // values of an earlier call.
    pAdRem = 0;
    pIndiceMistura = 0;
    db::Query q("Data_Base");
    // For material type 'P' the ANP code and the mixture index come from the product, for other
    // types from the material itself.
    q.SQL.Add("select decode(m.tipo_material, 'P', p.codigo_produto_anp, m.codigo_produto_anp) codigo_produto_anp,");
    q.SQL.Add("       c.adrem_icms,");
    q.SQL.Add("       decode(m.tipo_material, 'P', p.indice_mistura, m.indice_mistura) indice_mistura");
    q.SQL.Add("  from korva_mat.material m");
    q.SQL.Add(" inner join korva_ven.produto p on p.codigo_material = m.codigo_material");
    // Matching the unit as well keeps out products that sell the same material in another unit.
    q.SQL.Add("                               and p.codigo_unidade_medida = m.codigo_unidade_medida");
    q.SQL.Add(" inner join korva_fis.combustiveis_trib_monofasic c on c.codigo_produto_anp = p.codigo_produto_anp");
    q.SQL.Add(" where m.codigo_material = :codigo_material");
    // Both ends of the validity period are inclusive and compared by day, and a null end is open:
    // a period ending on 31 January still covers an entry on that day, and a row with neither date
    // covers every entry.
    q.SQL.Add("   and (trunc(:data_entrada) >= trunc(nvl(c.inicio_vigencia, sysdate)) or (c.inicio_vigencia is null))");
    q.SQL.Add("   and (trunc(:data_entrada) <= trunc(nvl(c.fim_vigencia, sysdate))  or (c.fim_vigencia is null))");
    q.ParamByName("codigo_material").SetAsFloat(pCodigoMaterial);
    q.ParamByName("data_entrada").SetAsDate(pDataEntrada);
    q.Open();
    if (q.Eof()) return;
    // Only the first row is read, so periods of the same fuel should not overlap.
    pAdRem = q.FieldByName("ADREM_ICMS").AsFloat();
    pIndiceMistura = q.FieldByName("INDICE_MISTURA").AsFloat();
}

bool ReformaTributariaAtiva(rtl::TDateTime pDataReferencia) {
    // Databases without the reform's package answer "not in force".
    try {
        db::Query q("Data_Base");
        q.SQL.Add("select korva_fis.pkg_reforma_tributaria_consumo.reforma_tributaria_ativa(nvl(:data_referencia,"
                  "trunc(sysdate)))tributaria_ativa");
        q.SQL.Add(" from korva.dual");
        q.ParamByName("data_referencia").SetAsDate(pDataReferencia);
        rtl::Variant v = PrimeiroValorFiscal(q);
        // Only an answer of 1 means in force; null or another number counts as no.
        return !v.IsNullOrEmpty() && v.AsFloat() == 1;
    } catch (...) {
        return false;
    }
}

// Goes from customer to state and from state to region in two queries; the inner block closes the
// first before the second is opened.
std::string RegiaoUFCliente(double pCodigoCliente) {
    rtl::Variant uf;
    {
        db::Query q("Data_Base");
        q.SQL.Add("select c.uf from korva_fin.cliente c where c.codigo_cliente = :codigo_cliente");
        q.ParamByName("codigo_cliente").SetAsFloat(pCodigoCliente);
        uf = PrimeiroValorFiscal(q);
    }
    // A missing customer or a blank state ends here with "", which spares the second lookup.
    if (rtl::Trim(uf.AsString()).empty()) return "";
    db::Query q("Data_Base");
    q.SQL.Add("select e.codigo_regiao_uf from korva_mat.estado e where e.uf = :uf");
    q.ParamByName("uf").SetAsString(uf.AsString());
    return PrimeiroValorFiscal(q).AsString();
}

// Returns "" for an accepted key, otherwise text for the user. Counting from 0, the code reads
// state at 0-1, year at 2-3, month at 4-5, issuer document at 6-19, model at 20-21, series at
// 22-24, number at 25-33 and the check digit at 43. Positions 34-42 count only towards the check
// digit.
std::string ValidaChaveAcesso(const std::string& pChave, int pCodigoUF, const std::string& pDocumentoEmitente,
                              rtl::TDateTime pDataEmissao, int pModelo, int pSerie, int pNumero,
                              const std::string& pDocumentoAlternativo) {
    // The length test comes first because the fixed positions used below exist only in a full
    // 44-character key.
    if (pChave.size() != 44) return std::string("Chave de Acesso deve possuir 44 dígitos") + kCRLF;
    if (DigitoModulo11Pesos(pChave.substr(0, 43), 9, false) != pChave.substr(43, 1))
        return std::string("Chave de Acesso Inválida!") + kCRLF;
    // Without an issuer document there is no invoice data to compare, so a key with the right
    // length and check digit is accepted as it is.
    if (pDocumentoEmitente.empty()) return "";

    std::string linhas;
    // Each difference adds a line instead of returning, so the user sees all of them in one
    // message.
    auto diverge = [&](const char* texto) { linhas += std::string(texto) + kCRLF; };
    if (rtl::StrToInt(pChave.substr(0, 2)) != pCodigoUF) diverge("   Estado inválido");
    if (pChave.substr(4, 2) != DoisDigitos(rtl::MonthOf(pDataEmissao))) diverge("   Mês Inválido");
    if (pChave.substr(2, 2) != DoisDigitos(rtl::YearOf(pDataEmissao))) diverge("   Ano Inválido");
    // The key reserves 14 positions for the document, so a shorter one is padded before comparing:
    // an 11-digit CPF gets three leading zeros.
    std::string documentoChave = pChave.substr(6, 14);
    if (documentoChave != ZerosEsquerda(pDocumentoEmitente, 14) && !pDocumentoAlternativo.empty() &&
        documentoChave != ZerosEsquerda(pDocumentoAlternativo, 14)) {
        // Series 890-899 are individual issuers, whose keys carry other documents.
        int serieChave = 0;
        bool avulsa = rtl::TryStrToInt(pChave.substr(22, 3), serieChave) && serieChave >= 890 && serieChave <= 899;
        if (!avulsa) diverge("   CNPJ/CPF inválido");
    }
    // Model, series and number are compared as integers, so the key's leading zeros don't matter:
    // "001" equals series 1.
    if (rtl::StrToInt(pChave.substr(20, 2)) != pModelo) diverge("   Modelo inválido");
    if (rtl::StrToInt(pChave.substr(22, 3)) != pSerie) diverge("   Série inválida");
    if (rtl::StrToInt(pChave.substr(25, 9)) != pNumero) diverge("   Número inválido");
    if (linhas.empty()) return "";
    return std::string("Divergencia entre Chave de Acesso e Informação Digitada na Nota: ") + kCRLF + linhas +
           "Por Favor Corrija a Informação e Tente Novamente!" + kCRLF;
}

}  // namespace korva
