// The maps and converters of the slip registration service's bodies. The
// tables below are the maps; the converters loop over them. Bodies are
// UTF-8 JSON written by the JSON library as they are: no escape is turned
// back into characters afterwards.
#include "banking/U_MapaCamposPlugBoleto.h"

#include <cstdint>
#include <exception>

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/dataset.h"
#include "platform/net/json.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

using T = TJSONTipoCampo;

namespace {

// Both names point at string literals. ComColunas copies them into the std::string members of
// TDeDadosParaJSON, so the maps do not depend on this struct after they are built.
struct EntradaMapa {
    const char* api;
    const char* coluna;  // "" when the field has no column
    TJSONTipoCampo tipo;
};

// Row order matters: ObjetoDaLinha walks the map in this order and so writes the slip's fields in
// it. A text row with an empty column still produces its field, as in "TituloCodDesconto": "". A
// row whose column repeats the field's name, such as SacadoTelefone, is looked up in the dataset
// like the others, so the query can supply it under that alias.
const EntradaMapa kCamposTitulo[] = {
    {"TituloLocalPagamento", "LOCAL_PAGAMENTO", T::tpString},
    {"CedenteContaNumero", "CONTA_CORRENTE_DEFAULT", T::tpString},
    {"CedenteContaNumeroDV", "DIGITO_CONTA_CORRENTE_DEFAULT", T::tpString},
    {"CedenteConvenioNumero", "ID_ESPECIE_COBRANCA", T::tpString},
    {"CedenteContaCodigoBanco", "CODIGO_BANCO", T::tpString},
    {"SacadoCPFCNPJ", "CNPJ_CLIENTE", T::tpString},
    {"SacadoEmail", "EMAIL_FINANCEIRO", T::tpString},
    {"SacadoEnderecoNumero", "ENDERECO_NUMERO_PLUGBOLETO", T::tpString},
    {"SacadoEnderecoBairro", "BAIRRO", T::tpString},
    {"SacadoEnderecoCep", "CEP", T::tpString},
    {"SacadoEnderecoCidade", "CIDADE", T::tpString},
    {"SacadoEnderecoComplemento", "COMPLEMENTO_CEDENTE", T::tpString},
    {"SacadoEnderecoLogradouro", "ENDERECO", T::tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", T::tpString},
    {"SacadoEnderecoUf", "UF", T::tpString},
    {"SacadoNome", "NOME_CLIENTE", T::tpString},
    {"SacadoTelefone", "SacadoTelefone", T::tpString},
    {"SacadoCelular", "SacadoCelular", T::tpString},
    {"TituloDataEmissao", "DATA_EMISSAO", T::tpString},
    {"TituloDataVencimento", "DATA_VENCIMENTO", T::tpString},
    {"TituloNossoNumero", "NUMERO_TITULO_BANCO", T::tpString},
    {"TituloNumeroDocumento", "NUMERO_TITULO", T::tpString},
    {"TituloValor", "VALOR", T::tpMoney},
    {"TituloAceite", "ACEITE_COBRANCA", T::tpString},
    {"TituloDocEspecie", "TituloDocEspecie", T::tpString},
    {"TituloCodDesconto", "", T::tpString},
    {"TituloDataDesconto", "DATA_DESCONTO", T::tpString},
    {"TituloValorDescontoTaxa", "DESCONTO", T::tpString},
    {"TituloCodDesconto2", "", T::tpString},
    {"TituloDataDesconto2", "", T::tpString},
    {"TituloValorDescontoTaxa2", "", T::tpString},
    {"TituloCodigoJuros", "", T::tpString},
    {"TituloDataJuros", "", T::tpString},
    {"TituloValorJuros", "", T::tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", T::tpString},
    {"TituloDataMulta", "TituloDataMulta", T::tpString},
    {"TituloValorMultaTaxa", "MULTA", T::tpString},
    // The service's own spelling of this one field.
    {"titulocodprotesto", "CODIGO_PROTESTO", T::tpString},
    {"TituloPrazoProtesto", "DIAS_PROTESTO", T::tpString},
    {"TituloCodBaixaDevolucao", "", T::tpString},
    {"TituloPrazoBaixa", "", T::tpString},
    {"TituloSacadorAvalista", "", T::tpString},
    {"TituloSacadorAvalistaEndereco", "", T::tpString},
    {"TituloSacadorAvalistaCidade", "", T::tpString},
    {"TituloSacadorAvalistaCEP", "", T::tpString},
    {"TituloSacadorAvalistaUF", "", T::tpString},
    {"TituloInscricaoSacadorAvalista", "", T::tpString},
    {"TituloEmissaoBoleto", "", T::tpString},
    {"TituloCategoria", "", T::tpString},
    {"TituloPostagemBoleto", "", T::tpString},
    {"TituloCodEmissaoBloqueto", "", T::tpString},
    {"TituloOutrosAcrescimos", "", T::tpString},
    {"TituloInformacoesAdicionais", "", T::tpString},
    {"TituloInstrucoes", "", T::tpString},
    {"TituloParcela", "", T::tpString},
    {"TituloVariacaoCarteira", "", T::tpString},
    {"TituloCodigoReferencia", "", T::tpString},
    {"TituloTipoCobranca", "", T::tpString},
    {"hibrido", "hibrido", T::tpBoolean},
};

// As an integer entry, TipoImpressao goes out as a JSON number, and as 0 when the dataset has no
// such column or the value is null.
const EntradaMapa kCamposImpressao[] = {
    {"TipoImpressao", "TIPO_IMPRESSAO_PLUGBOLETO", T::tpInteger},
};

// The maps without columns: names only.
struct NomeTipo {
    const char* nome;
    TJSONTipoCampo tipo;
};

// SoNomes turns these names into the keys of the map and leaves the column and API names of the
// entries empty. The name is therefore read with Names(i) or found with Find, while ObjetoDaLinha,
// which writes under NomeColunaAPI, has no field name to use for such entries.
const NomeTipo kCamposCedente[] = {
    {"CedenteRazaoSocial", T::tpString},        {"CedenteNomeFantasia", T::tpString},
    {"CedenteCPFCNPJ", T::tpString},            {"CedenteEnderecoLogradouro", T::tpString},
    {"CedenteEnderecoNumero", T::tpString},     {"CedenteEnderecoComplemento", T::tpString},
    {"CedenteEnderecoBairro", T::tpString},     {"CedenteEnderecoCEP", T::tpString},
    {"CedenteEnderecoCidadeIBGE", T::tpString}, {"CedenteTelefone", T::tpString},
    {"CedenteEmail", T::tpString},
};

const NomeTipo kCamposConta[] = {
    {"ContaCodigoBanco", T::tpString},         {"ContaAgencia", T::tpString},
    {"ContaAgenciaDV", T::tpString},           {"ContaNumero", T::tpString},
    {"ContaNumeroDV", T::tpString},            {"ContaTipo", T::tpString},
    {"ContaCodigoBeneficiario", T::tpString},  {"ContaCodigoEmpresa", T::tpString},
    {"ContaValidacaoAtiva", T::tpBoolean},     {"ContaImpressaoAtualizada", T::tpBoolean},
};

const NomeTipo kCamposConvenio[] = {
    {"ConvenioNumero", T::tpString},
    {"ConvenioDescricao", T::tpString},
    {"ConvenioCarteira", T::tpString},
    {"ConvenioEspecie", T::tpString},
    {"ConvenioPadraoCNAB", T::tpString},
    {"ConvenioReiniciarDiariamente", T::tpBoolean},
    {"ConvenioNumeroRemessa", T::tpString},
    {"ConvenioUtilizaVan", T::tpBoolean},
    {"Conta", T::tpInteger},
    {"ConvenioDensidaDeRemessa", T::tpInteger},
    {"ConvenioApiId", T::tpString},
    {"ConvenioApiKey", T::tpString},
    {"ConvenioApiSecret", T::tpString},
    {"ConvenioEstacao", T::tpString},
    {"ConvenioNossoNumeroBanco", T::tpBoolean},
};

// Taking the table by reference to an array lets the compiler deduce N, so the loop covers the
// whole table and a new row needs no count to be updated.
template <size_t N>
TMapaCampos ComColunas(const EntradaMapa (&entradas)[N]) {
    TMapaCampos mapa;
    // The key is the column, not the service's field name: Find("VALOR") gives the entry of
    // TituloValor. The rows without a column share the key "", and Find("") gives the first of
    // them.
    for (const EntradaMapa& e : entradas)
        mapa.Add(e.coluna, std::make_unique<TDeDadosParaJSON>(e.coluna, e.api, e.tipo));
    // The entries are held by unique_ptr, which makes the map movable but not copyable. Returning
    // the local works without a copy; passing a map by value elsewhere would not compile.
    return mapa;
}

// Same loop as ComColunas, but the field's name becomes the key and just the JSON type is kept in
// the entry.
template <size_t N>
TMapaCampos SoNomes(const NomeTipo (&entradas)[N]) {
    TMapaCampos mapa;
    for (const NomeTipo& e : entradas) mapa.Add(e.nome, std::make_unique<TDeDadosParaJSON>("", "", e.tipo));
    return mapa;
}

// Built when the library loads, before anything reaches the database.
const TMapaCampos kMapaTitulo = ComColunas(kCamposTitulo);
const TMapaCampos kMapaImpressao = ComColunas(kCamposImpressao);
const TMapaCampos kMapaCedente = SoNomes(kCamposCedente);
const TMapaCampos kMapaConta = SoNomes(kCamposConta);
const TMapaCampos kMapaConvenio = SoNomes(kCamposConvenio);

// Used by PoeValor to decide how a numeric or money entry is written. A column that is neither
// real nor integer, a text one for example, matches no branch there and its field is left out of
// the object.
bool ColunaReal(const db::Field& f) {
    return f.DataType() == db::FieldType::Float || f.DataType() == db::FieldType::Currency;
}

bool ColunaInteira(const db::Field& f) { return f.DataType() == db::FieldType::Integer; }

// The value of one entry for the current row, by its type; a field may be
// left out (a numeric or money entry on a column of another kind).
void PoeValor(net::Json& objeto, const TDeDadosParaJSON& e, const db::Dataset& linha) {
    // A null f stands for two cases that are treated alike below: the entry names no column, or
    // FindField does not find the column in this dataset. The empty name is tested first so that
    // no lookup is made with it.
    const db::Field* f = e.NomeColunaDataSet().empty() ? nullptr : linha.FindField(e.NomeColunaDataSet());
    const std::string& nome = e.NomeColunaAPI();
    switch (e.TipoDoCampoJSON()) {
        case T::tpString:
            // Just the capital "Á" is replaced here, and other accented letters go out as they
            // are: "ÁGUA SÃO" becomes "AGUA SÃO". A missing column gives an empty string, so a
            // text field is present in the object either way.
            objeto[nome] = f ? rtl::StringReplace(Texto(*f), "Á", "A", rtl::rfReplaceAll) : std::string();
            break;
        case T::tpNumeric:
            // The JSON type follows the column. No column gives the number 0, a Float or Currency
            // column gives its text as a string, and an Integer column gives a number, with null
            // as 0. On a column of another type nothing is assigned and the field does not appear.
            if (!f) objeto[nome] = 0;
            else if (ColunaReal(*f)) objeto[nome] = Texto(*f);
            else if (ColunaInteira(*f)) objeto[nome] = f->IsNull() ? int64_t(0) : f->AsInteger();
            break;
        case T::tpInteger:
            // Null and missing both become 0, so the reader of the body cannot tell them from a
            // stored 0. The int64_t cast keeps both arms of the conditional integral, and the JSON
            // value is a number.
            objeto[nome] = f && !f->IsNull() ? f->AsInteger() : int64_t(0);
            break;
        case T::tpBoolean:
            // The order of the tests matters: f is checked before it is dereferenced, and IsNull
            // before the value is read. A missing or null column gives false.
            objeto[nome] = f && !f->IsNull() && f->AsBoolean();
            break;
        case T::tpDate:
            // The blank test is made on the trimmed text and comes before AsDateTime, so a blank
            // column is written as JSON null and is not converted. A filled one, 5 March 2024 for
            // example, gives "05-03-2024".
            if (!f || rtl::Trim(Texto(*f)).empty()) objeto[nome] = nullptr;
            else objeto[nome] = rtl::FormatDateTime("dd-mm-yyyy", f->AsDateTime());
            break;
        case T::tpDateTime:
            // The quotes in the mask keep the T as a literal letter, and nn stands for minutes
            // because mm is the month. 5 March 2024 at 14:07:09 gives "05-03-2024T14:07:09.000".
            if (!f || rtl::Trim(Texto(*f)).empty()) objeto[nome] = nullptr;
            else objeto[nome] = rtl::FormatDateTime("dd-mm-yyyy'T'hh:nn:ss.zzz", f->AsDateTime());
            break;
        // Three outcomes: without a column the field is the number 0, with a Float or Currency
        // column it is a formatted string, and with a column of another type, Integer included, it
        // is left out.
        case T::tpMoney:
            // The amount as the workstation writes money ("1.234,56"); a
            // title without an amount says 0,00 rather than failing.
            if (!f) objeto[nome] = 0;
            else if (ColunaReal(*f))
                objeto[nome] = rtl::FormatFloat("#,##0.00", f->IsNull() ? 0.0 : rtl::StrToFloat(f->AsString()));
            break;
    }
}

// Starting from object() rather than a default value makes an empty map give {} instead of null.
// If two entries carried the same API name, the later one would overwrite the earlier.
net::Json ObjetoDaLinha(const TMapaCampos& mapa, const db::Dataset& linha) {
    net::Json objeto = net::Json::object();
    for (int i = 0; i < mapa.Count(); ++i) PoeValor(objeto, mapa.Objects(i), linha);
    return objeto;
}

std::string Escreve(const net::Json& j) {
    // An indent of -1 writes the body on one line, and the false keeps characters such as "ç" as
    // UTF-8 instead of escapes. With the replace handler, a byte sequence that is not valid UTF-8
    // becomes the replacement character; the default handler would throw and no body would be
    // built at all.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

double NumeroCampo(const db::Dataset& ds, const char* nome) { return Numero(ds.FindField(nome)); }

// A text of the first row of a lookup, "" when there is none.
std::string TextoConsulta(const std::string& sql, const rtl::Variant& titulo) {
    return Texto(ValorConsulta(sql, {{"titulo", titulo}}));
}

// Changes the text in place, at each occurrence. The match is case-sensitive, so a marker must be
// typed exactly as listed in ObservacaoPreenchida. An empty value removes the marker.
void Troca(std::string& texto, const std::string& marca, const std::string& valor) {
    texto = rtl::StringReplace(texto, marca, valor, rtl::rfReplaceAll);
}

// The row's observation with its placeholders filled. Each lookup that
// fails leaves its own placeholders as they were.
std::string ObservacaoPreenchida(const db::Dataset& titulos, db::Dataset* observacao) {
    // An empty observation makes Mensagens return no sentences, so without this dataset the slip
    // simply carries no TituloMensagem fields.
    if (!observacao) return std::string();
    // Closing before opening makes the observation query run again for the title that
    // MontaJsonBoletos currently stands on. Without it the text of the previous row could be
    // reused.
    observacao->Close();
    observacao->Open();
    std::string texto = Texto(observacao->FieldByName("OBSERVACAO_BOLETO"));

    const db::Field* seq = titulos.FindField("SEQUENCIAL_TITULO_RECEBER");
    // With a null title the comparisons with :titulo match no row, so the lookups below give empty
    // texts and their markers are removed rather than left in place.
    const rtl::Variant titulo = seq && !seq->IsNull() ? seq->Value() : rtl::Null();
    // The lookup is evaluated as an argument, before Troca starts, so an error in it leaves the
    // text untouched. Each group has its own try so that one failed lookup does not prevent the
    // others from being filled.
    try {
        // A title can be related to several invoices. The ordering by ID_RELACIONAMENTO makes the
        // choice of the first row stable from one run to the next.
        Troca(texto, "<numero nota>",
              TextoConsulta("SELECT N.NOTA_SAIDA FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                            " JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"
                            " WHERE R.SEQUENCIAL_TITULO_RECEBER = :titulo ORDER BY R.ID_RELACIONAMENTO",
                            titulo));
    } catch (const std::exception&) {
    }
    try {
        // Same pattern as the invoice number, through the order the title is related to. With no
        // related order the marker is replaced by an empty text.
        Troca(texto, "<numero pedido>",
              TextoConsulta("SELECT P.NUMERO_PEDIDO FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                            " JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO"
                            " WHERE R.SEQUENCIAL_TITULO_RECEBER = :titulo ORDER BY R.ID_RELACIONAMENTO",
                            titulo));
    } catch (const std::exception&) {
    }
    try {
        // Both codes are read before either marker is replaced. If the second query fails, the
        // client marker stays unfilled as well, although its value had already been found.
        const std::string cliente = TextoConsulta(
            "SELECT CODIGO_CLIENTE FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :titulo", titulo);
        const std::string agente = TextoConsulta(
            "SELECT CODIGO_REPRESENTANTE FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :titulo",
            titulo);
        Troca(texto, "<codigo cliente>", cliente);
        Troca(texto, "<codigo agente>", agente);
    } catch (const std::exception&) {
    }

    const double abatimento = NumeroCampo(titulos, "DESCONTO_ABATIMENTO");
    // The whole sentence is supplied by the value, so a title without a positive rebate shows
    // nothing. With 12.5 and a decimal comma it reads " Conceder Abatimento de R$12,50 sobre o
    // Valor do Título", leading space included.
    Troca(texto, "<valor abatimento>",
          abatimento > 0 ? " Conceder Abatimento de R$" + rtl::FormatFloat(",0.00", abatimento) + " sobre o Valor do Título"
                         : std::string());
    // Unlike the rebate, the fine is written even when it is zero, and this mask does not group
    // thousands: with a decimal comma 1234.5 gives "1234,50" and 0 gives "0,00".
    Troca(texto, "<valor_multa>", rtl::FormatFloat("####0.00", NumeroCampo(titulos, "VALOR_MULTA")));
    const double protesto = NumeroCampo(titulos, "DIAS_PROTESTO");
    // Here too the value carries the full sentence: 5 gives "Sujeito a Protesto após 5 dias do
    // Vencimento", while zero or a negative number removes the marker.
    Troca(texto, "<dias protesto>",
          protesto > 0 ? "Sujeito a Protesto após " + rtl::FloatToStr(protesto) + " dias do Vencimento" : std::string());
    return texto;
}

// Up to eight sentences, each up to and including its ".", trimmed, cut to
// 70 characters and in plain ASCII; what follows the last "." is not sent.
std::vector<std::string> Mensagens(std::string texto) {
    std::vector<std::string> frases;
    if (rtl::Trim(texto).empty()) return frases;
    // Line breaks are dropped, not turned into spaces, so a sentence may span several lines of the
    // observation, and the words on both sides of a break are joined unless a space is stored
    // there.
    std::string corrido;
    for (char c : texto)
        if (c != '\r' && c != '\n') corrido += c;
    // "Pagar no banco. Multa de 2%. Obs" gives "Pagar no banco." and "Multa de 2%."; "Obs" has no
    // full stop and ends the loop. The limit of eight also keeps the one-digit field names built
    // in MontaJsonBoletos valid.
    for (int i = 0; i < 8; ++i) {
        const size_t ponto = corrido.find('.');
        if (ponto == std::string::npos) break;
        std::string frase = rtl::Trim(corrido.substr(0, ponto + 1));
        corrido.erase(0, ponto + 1);
        // The sentence is trimmed before the cut so that leading spaces do not use up the 70
        // places. Accents are removed after it, which cannot lengthen the text because
        // RemoveAcento writes one ASCII character for each character it reads.
        frases.push_back(TFMXUtils::RemoveAcento(rtl::Copy(frase, 1, 70)));
    }
    return frases;
}

}  // namespace

void TMapaCampos::Add(const std::string& chave, std::unique_ptr<TDeDadosParaJSON> entrada) {
    // Entries are appended without a check for a repeated key, and their order is the order of the
    // JSON fields. The map takes ownership of the entry.
    itens_.emplace_back(chave, std::move(entrada));
}

const TDeDadosParaJSON* TMapaCampos::Find(const std::string& chave) const {
    // A linear search in insertion order, which is why the first of several equal keys wins. The
    // returned pointer belongs to the map; it stays valid when more entries are added, since the
    // entries live on the heap and not inside the vector.
    for (const auto& [nome, entrada] : itens_)
        if (rtl::SameText(nome, chave)) return entrada.get();
    return nullptr;
}

// These references give the maps of the unnamed namespace a name other files can use. The maps are
// filled by dynamic initialisation, so a static initialiser in another translation unit cannot
// rely on finding them filled; code that runs after loading can.
const TMapaCampos& MapaCamposTitulo = kMapaTitulo;
const TMapaCampos& MapaCamposImpressao = kMapaImpressao;
const TMapaCampos& MapaCamposCedente = kMapaCedente;
const TMapaCampos& MapaCamposConta = kMapaConta;
const TMapaCampos& MapaCamposConvenio = kMapaConvenio;

std::string MontaJsonBoletos(db::Dataset* titulos, const TMapaCampos& mapa, db::Dataset* observacao) {
    // No dataset gives an empty text, while a dataset without rows gives "[]". A caller can tell
    // the two apart.
    if (!titulos) return std::string();
    net::Json boletos = net::Json::array();
    // The conversion starts from the first row wherever the cursor was, and leaves the dataset at
    // its end. A caller that needs the current row afterwards must reposition it.
    titulos->First();
    while (!titulos->Eof()) {
        net::Json objeto = ObjetoDaLinha(mapa, *titulos);
        const std::vector<std::string> frases = Mensagens(ObservacaoPreenchida(*titulos, observacao));
        for (size_t i = 0; i < frases.size(); ++i) {
            // Mensagens returns at most eight sentences, so '1' + i stays within '1' to '8': the
            // third sentence, i = 2, goes to TituloMensagem03. Fields for sentences that do not
            // exist are not created.
            const std::string campo = std::string("TituloMensagem0") + char('1' + i);
            objeto[campo] = frases[i];
        }
        boletos.push_back(std::move(objeto));
        titulos->Next();
    }
    return Escreve(boletos);
}

std::string MontaJsonImpressao(db::Dataset* titulos, const TMapaCampos& mapa, const std::vector<std::string>& ids) {
    // Reads the row the dataset stands on and does not move it. Without a dataset the object holds
    // just the "Boletos" list added below.
    net::Json objeto = titulos ? ObjetoDaLinha(mapa, *titulos) : net::Json::object();
    // The ids are read back as a list: each one a string, one made only of
    // digits a number.
    net::Json boletos = net::Json::array();
    for (const std::string& id : ids) {
        // One element of ids may itself hold a list: "\"12\",\"ab3\"" loses its quotes, is split
        // at the comma and gives the number 12 and the string "ab3".
        const std::string limpo = rtl::Trim(TFMXUtils::ReplaceCommaText(id));
        for (const std::string& parte : rtl::SplitString(limpo, ",")) {
            const std::string valor = rtl::Trim(parte);
            // Empty pieces, such as the one after a trailing comma, are skipped so that they do
            // not turn into empty ids.
            if (valor.empty()) continue;
            int64_t n = 0;
            // Both tests are needed: IsDigits keeps signs and letters out, and the conversion
            // fails for a number beyond 64 bits, which then stays a string. An id made of digits
            // loses its leading zeros, so "0012" is sent as 12.
            if (rtl::IsDigits(valor) && rtl::TryStrToInt64(valor, n)) boletos.push_back(n);
            else boletos.push_back(valor);
        }
    }
    // Assigned after the mapped fields, so it would replace one of the same name. Without ids it
    // is an empty array, not a missing field.
    objeto["Boletos"] = std::move(boletos);
    return Escreve(objeto);
}

// ---------------------------------------------------------------- TFMXUtils

std::string TFMXUtils::StringToHex(const std::string& texto) {
    std::string r;
    // The text is decoded first, so one code is written per character and not per byte: "A" gives
    // "41" and "€" gives "20AC". The width varies, and there is no separator between codes.
    for (char32_t c : rtl::Utf8Decode(texto)) r += rtl::IntToHex(static_cast<int64_t>(c), 2);
    return r;
}

std::string TFMXUtils::HexToString(const std::string& texto) {
    std::u32string r;
    // The "$" prefix makes StrToInt read the pair as hexadecimal. The loop condition leaves out a
    // last digit that has no partner.
    for (size_t i = 0; i + 1 < texto.size(); i += 2) r += static_cast<char32_t>(rtl::StrToInt("$" + texto.substr(i, 2)));
    // For the digits "00e7" the pairs give the characters 00 and E7; dropping the first leaves
    // "ç". The first character goes before the cut, so up to 100 of the remaining ones are kept.
    if (!r.empty()) r.erase(0, 1);
    if (r.size() > 100) r.resize(100);
    return rtl::Utf8Encode(r);
}

std::string TFMXUtils::ReplaceHexToString(const std::string& texto) {
    std::string r = texto;
    // The search starts again from the beginning after each replacement, so an escape formed by a
    // replacement is decoded too. The loop ends because six characters are exchanged for one and
    // the text gets shorter on each pass.
    for (size_t p = r.find("\\u"); p != std::string::npos; p = r.find("\\u")) {
        const std::string escape = r.substr(p, 6);
        // An escape cut off at the end of the text is refused here. HexToString would accept the
        // shorter digits without an error: "00" alone would give an empty text.
        if (escape.size() < 6) throw rtl::EConvertError("'" + escape.substr(2) + "' is not a valid integer value");
        r = rtl::StringReplace(r, escape, HexToString(escape.substr(2)), rtl::rfReplaceAll);
    }
    return r;
}

std::string TFMXUtils::ReplaceCommaText(const std::string& texto) {
    std::string r;
    for (char c : texto)
        if (c != '"') r += c;
    return r;
}

namespace {

// Plain letters of U+00C0..U+017F, in code order ("" where the platform's
// ASCII mapping has none).
const char* const kLatinos[] = {
    // C0..FF
    "A", "A", "A", "A", "A", "A", "A", "C", "E", "E", "E", "E", "I", "I", "I", "I",  //
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "", "s",   //
    "a", "a", "a", "a", "a", "a", "a", "c", "e", "e", "e", "e", "i", "i", "i", "i",  //
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "", "y",    //
    // 100..17F
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",  //
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",  //
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",  //
    "I", "i", "", "", "J", "j", "K", "k", "", "L", "l", "L", "l", "L", "l", "L",     //
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "", "", "", "O", "o", "O", "o",     //
    "O", "o", "O", "o", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",  //
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",  //
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "",   //
};

// A null result tells RemoveAcento that the character has no ASCII form here. The results are
// single characters, even for the ellipsis, and the 70-character cut in Mensagens relies on that.
const char* Simbolo(char32_t c) {
    switch (c) {
        case 0x00A0: return " ";
        case 0x00A9: return "c";
        case 0x00AB: return "<";
        case 0x00AD: return "-";
        case 0x00AE: return "R";
        case 0x00B2: return "2";
        case 0x00B3: return "3";
        case 0x00B7: return ".";
        case 0x00B9: return "1";
        case 0x00BB: return ">";
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: return "-";
        case 0x2018: case 0x2019: case 0x201A: return "'";
        case 0x201C: case 0x201D: case 0x201E: return "\"";
        case 0x2022: return ".";
        case 0x2026: return ".";
        case 0x2039: return "<";
        case 0x203A: return ">";
        default: return nullptr;
    }
}

}  // namespace

std::string TFMXUtils::RemoveAcento(const std::string& texto) {
    std::string r;
    for (char32_t c : rtl::Utf8Decode(texto)) {
        // The tests go from plain ASCII to the letter table, then to the signs, and end at "?":
        // "ação" gives "acao" and "§" gives "?". A letter with an empty table entry also goes on
        // to the signs.
        if (c < 0x80) {
            r += static_cast<char>(c);
        } else if (c >= 0xC0 && c <= 0x17F && *kLatinos[c - 0xC0]) {
            // The range test comes before the lookup and matches the table's 192 entries, U+00C0
            // to U+017F. Adding or removing an entry would shift the letters that follow it.
            r += kLatinos[c - 0xC0];
        } else if (const char* s = Simbolo(c)) {
            r += s;
        } else {
            r += '?';
        }
    }
    return r;
}

}  // namespace korva
