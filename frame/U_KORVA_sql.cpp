// Optional sections of stored statements and the small text routines that
// go with them. Screens keep their SQL whole and switch sections on and off
// instead of concatenating statements, so a parameter that is switched off
// is not even parsed.
#include <memory>

#include "frame/U_KORVA.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

void AlternaTrechosSQL(db::Query& query, const std::vector<std::string>& nomes, bool ligar) {
    std::string texto = query.SQL.Text();
    for (const std::string& nome : nomes) {
        const std::string ativoInicio = "/*" + nome + "(I)*/";
        const std::string ativoFim = "/*" + nome + "(F)*/";
        const std::string inativoInicio = "/*" + nome + "(R)";
        const std::string inativoFim = nome + "(R)*/";
        const std::string& buscaInicio = ligar ? inativoInicio : ativoInicio;
        const std::string& buscaFim = ligar ? inativoFim : ativoFim;
        const std::string& novoInicio = ligar ? ativoInicio : inativoInicio;
        const std::string& novoFim = ligar ? ativoFim : inativoFim;
        for (;;) {
            size_t inicio = texto.find(buscaInicio);
            if (inicio == std::string::npos) break;
            // The end is looked for after the start, so a stray end marker
            // before it cannot make the loop spin.
            size_t fim = texto.find(buscaFim, inicio + buscaInicio.size());
            if (fim == std::string::npos) break;
            fim += buscaFim.size();
            std::string trecho = texto.substr(inicio, fim - inicio);
            trecho = SubstituiTexto(trecho, buscaInicio, novoInicio);
            trecho = SubstituiTexto(trecho, buscaFim, novoFim);
            trecho = ligar ? SubstituiTexto(trecho, "::", ":") : SubstituiTexto(trecho, ":", "::");
            texto = texto.substr(0, inicio) + trecho + texto.substr(fim);
        }
    }
    query.SQL.SetText(texto);
}

void SubstituiTextoSQL(db::Query& query, const std::string& antigo, const std::string& novo) {
    query.SQL.BeginUpdate();
    for (int i = 0; i < query.SQL.Count(); ++i)
        query.SQL.Set(i, SubstituiTexto(query.SQL[i], antigo, novo));
    query.SQL.EndUpdate();
}

std::string SubstituiTexto(const std::string& texto, const std::string& antigo,
                           const std::string& novo) {
    if (antigo.empty()) return texto;
    std::string resultado;
    size_t de = 0;
    for (;;) {
        size_t achado = texto.find(antigo, de);
        if (achado == std::string::npos) break;
        resultado.append(texto, de, achado - de);
        resultado += novo;
        de = achado + antigo.size();
    }
    resultado.append(texto, de, std::string::npos);
    return resultado;
}

std::string TextoEmUmaLinha(const std::string& texto) {
    std::string resultado;
    size_t i = 0;
    while (i < texto.size()) {
        size_t quebra = texto.find_first_of("\r\n", i);
        size_t fim = quebra == std::string::npos ? texto.size() : quebra;
        resultado += rtl::Trim(texto.substr(i, fim - i));
        resultado += ' ';
        if (quebra == std::string::npos) break;
        i = quebra + 1;
        if (texto[quebra] == '\r' && i < texto.size() && texto[i] == '\n') ++i;
    }
    return rtl::Trim(resultado);
}

std::vector<std::string> QuebraTexto(const std::string& texto, const std::string& delimitadores) {
    std::string corrido = SubstituiTexto(texto, "\r\n", "");
    corrido = SubstituiTexto(corrido, "\r", "");
    corrido = SubstituiTexto(corrido, "\n", "");
    std::vector<std::string> partes;
    if (corrido.empty()) return partes;
    // Delimiters are characters, not bytes: an accented delimiter is one.
    std::u32string separadores = rtl::Utf8Decode(delimitadores);
    std::string atual;
    size_t i = 0;
    while (i < corrido.size()) {
        size_t inicio = i;
        char32_t c = 0;
        rtl::DecodeUtf8(corrido, i, c);
        if (separadores.find(c) != std::u32string::npos) {
            partes.push_back(atual);
            atual.clear();
        } else {
            atual.append(corrido, inicio, i - inicio);
        }
    }
    partes.push_back(atual);
    return partes;
}

rtl::Variant EscolheValor(const rtl::Variant& condicao, const rtl::Variant& seVerdadeiro,
                          const rtl::Variant& seFalso) {
    return condicao.AsBoolean() ? seVerdadeiro : seFalso;
}

std::string NomeMes(uint8_t mes) {
    static const char* const kMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                           "Maio",    "Junho",     "Julho",    "Agosto",
                                           "Setembro", "Outubro",  "Novembro", "Dezembro"};
    if (mes < 1 || mes > 12) throw rtl::Exception("Mês inválido: " + rtl::IntToStr(mes));
    return kMeses[mes - 1];
}

}  // namespace korva
