// The column-to-JSON maps of the slip registration service: which column of
// a title dataset fills which field of the service's slip object, with the
// field's JSON type, and the two converters that turn a dataset into the
// bodies of the registration and print requests. The maps are built when
// the library loads and never change. TFMXUtils holds the small text
// routines of the service's client.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace db {
class Dataset;
}

namespace korva {

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One entry of a map: the dataset column (empty: the field has none), the
// service's field name and its JSON type.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(std::move(ANomeColunaDataSet)),
          FNomeColunaAPI(std::move(ANomeColunaAPI)),
          FTipoDoCampoJSON(ATipoDoCampoJSon) {}

    const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetNomeColunaDataSet(const std::string& v) { FNomeColunaDataSet = v; }
    void SetNomeColunaAPI(const std::string& v) { FNomeColunaAPI = v; }
    void SetTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

private:
    std::string FNomeColunaDataSet;
    std::string FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// A map: entries in order, each under its key (the entry's dataset column,
// or the field's name for the maps without columns), owned by the map.
class TMapaCampos {
public:
    void Add(const std::string& chave, std::unique_ptr<TDeDadosParaJSON> entrada);
    int Count() const { return static_cast<int>(itens_.size()); }
    const std::string& Names(int i) const { return itens_.at(i).first; }
    const TDeDadosParaJSON& Objects(int i) const { return *itens_.at(i).second; }
    // The first entry under that key (any letter case), nullptr when none.
    const TDeDadosParaJSON* Find(const std::string& chave) const;

private:
    std::vector<std::pair<std::string, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// The slip object of the registration request (59 entries).
extern const TMapaCampos& MapaCamposTitulo;
// The print request (TipoImpressao).
extern const TMapaCampos& MapaCamposImpressao;
// Kept with the others; no operation reads them.
extern const TMapaCampos& MapaCamposCedente;
extern const TMapaCampos& MapaCamposConta;
extern const TMapaCampos& MapaCamposConvenio;

// The JSON text of an array with one slip object per row of `titulos`,
// each with up to eight message lines from that row's observation
// (`observacao`, reopened for each row, column OBSERVACAO_BOLETO). Empty
// text without a titles dataset.
std::string MontaJsonBoletos(db::Dataset* titulos, const TMapaCampos& mapa, db::Dataset* observacao);

// The JSON text of one print request: the current row's fields by the map
// and "Boletos" with the registration ids.
std::string MontaJsonImpressao(db::Dataset* titulos, const TMapaCampos& mapa, const std::vector<std::string>& ids);

class TFMXUtils {
public:
    // Each character as its code in hexadecimal (at least two digits).
    static std::string StringToHex(const std::string& texto);
    // Each pair of hexadecimal digits as the character of that code, the
    // first character dropped and the rest cut to 100 characters: the four
    // digits of a "\u" escape give one character. Raises EConvertError for
    // a pair that is not hexadecimal.
    static std::string HexToString(const std::string& texto);
    // Every "\u" and its four digits as the character of the digits' low byte.
    static std::string ReplaceHexToString(const std::string& texto);
    // Without double quotes.
    static std::string ReplaceCommaText(const std::string& texto);
    // In 7-bit ASCII: accented letters as their plain letters, the usual
    // typographic signs as their ASCII forms, anything else as "?".
    static std::string RemoveAcento(const std::string& texto);
};

}  // namespace korva
