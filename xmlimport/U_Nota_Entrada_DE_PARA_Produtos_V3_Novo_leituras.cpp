// The build's readings of the store (see the header): the kept rows, and
// the reading beforehand of the document's products and materials.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_leituras.h"

#include <algorithm>
#include <set>

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva::leituras_montagem {

const char* const kSqlAplicacaoDireta =
    "SELECT NVL(APLICACAO_DIRETA, 0) APLICACAO_DIRETA FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M";
const char* const kSqlMaterialLinha =
    "SELECT M.NOME, M.CODIGO_UNIDADE_MEDIDA UNIDADE_MEDIDA_PRINCIPAL,\n"
    "       NVL((SELECT U.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.CONVERSAO_UNIDADE C\n"
    "              JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO\n"
    "             WHERE C.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE),\n"
    "           M.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,\n"
    "       NVL(M.APLICACAO_DIRETA, 0) APLICACAO_DIRETA, M.CODIGO_ALMOXARIFADO\n"
    "  FROM KORVA_MAT.V_MATERIAL M\n"
    " WHERE M.CODIGO_MATERIAL = :MATERIAL AND M.SITUACAO = 'D'";
const char* const kSqlUnidadeMaterial =
    "SELECT 1 FROM KORVA_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL = :M AND UNIDADE_MEDIDA_CONVERSAO = :U";

namespace {

void AcrescentaValor(std::string& chave, const rtl::Variant& v) {
    if (v.IsNullOrEmpty()) {
        chave += '0';
    } else if (v.Type() == rtl::VarType::String) {
        chave += 'S';
        chave += v.AsString();
    } else {
        chave += 'N';
        chave += rtl::FloatToStr(v.AsFloat());
    }
}

Linha LinhaAtual(db::Dataset& q) {
    Linha l;
    for (db::Field* f : q.FieldList()) l[rtl::UpperCase(f->FieldName())] = f->Value();
    return l;
}

}  // namespace

std::string Chave(const std::string& sql, const Binds& binds) {
    std::string k;
    k.reserve(sql.size() + 32 * binds.size());
    k += sql;
    for (const auto& [nome, valor] : binds) {
        k += '\x1f';
        for (char c : nome) k += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        k += '=';
        AcrescentaValor(k, valor);
    }
    return k;
}

std::string ChaveFator(double material, const std::string& unidade) {
    return Chave("FATOR", {{"M", rtl::Variant(material)}, {"U", rtl::Variant(unidade)}});
}

std::string ChaveProduto(const std::string& codigo) { return Chave("PRODUTO", {{"C", rtl::Variant(codigo)}}); }

rtl::Variant Valor(const Linha& l, const std::string& coluna) {
    auto it = l.find(rtl::UpperCase(coluna));
    return it == l.end() ? rtl::Null() : it->second;
}

const Lida* Leituras::Acha(const std::string& chave) const {
    auto it = linhas_.find(chave);
    return it == linhas_.end() ? nullptr : &it->second;
}

const Lida& Leituras::Guarda(const std::string& chave, db::Dataset& q) {
    return Guarda(chave, q.IsEmpty() ? Lida() : Lida(LinhaAtual(q)));
}

const Lida& Leituras::Guarda(const std::string& chave, Lida linha) {
    return linhas_.insert_or_assign(chave, std::move(linha)).first->second;
}

const Lida& Leituras::Le(const std::string& chave, const std::function<Lida()>& le) {
    if (const Lida* l = Acha(chave)) return *l;
    return Guarda(chave, le());
}

void Leituras::LeProdutos(const std::vector<std::pair<std::string, std::string>>& produtos, const std::string& cnpj) {
    // The supplier's products: a code matches as written or by its digits
    // (the save records the digits), the supplier of lowest code first.
    std::vector<rtl::Variant> codigos;
    {
        std::set<std::string> vistos;
        for (const auto& [codigo, unidade] : produtos)
            for (const std::string& c : {codigo, SomenteDigitos(codigo)})
                if (!c.empty() && vistos.insert(c).second) codigos.emplace_back(c);
    }
    struct Vinculo {
        std::string codigo;
        Linha linha;
    };
    std::vector<Vinculo> vinculos;
    PorLotes(codigos, "C", [&](const std::string& lista, const Binds& binds) {
        Binds b = binds;
        b.emplace_back("CNPJ", rtl::Variant(cnpj));
        auto q = ConsultaAberta(
            "SELECT MF.CODIGO_MATERIAL_FORNECEDOR, MF.CODIGO_MATERIAL, MF.CODIGO_FORNECEDOR, M.ID_CLASSIFICACAO_FISCAL\n"
            "  FROM KORVA_MAT.MATERIAL_FORNECEDOR MF\n"
            "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL\n"
            " WHERE MF.CODIGO_MATERIAL_FORNECEDOR IN (" + lista + ")\n"
            "   AND MF.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F\n"
            "                                 WHERE KORVA.SO_NUMERO(F.CGC) = KORVA.SO_NUMERO(:CNPJ))",
            b);
        for (; !q->Eof(); q->Next()) {
            Linha l = LinhaAtual(*q);
            db::Field& material = q->FieldByName("CODIGO_MATERIAL");
            l["CODIGO_MATERIAL"] = material.IsNull() ? rtl::Null() : rtl::Variant(rtl::Trim(material.AsString()));
            vinculos.push_back({q->FieldByName("CODIGO_MATERIAL_FORNECEDOR").AsString(), std::move(l)});
        }
    });
    std::stable_sort(vinculos.begin(), vinculos.end(), [](const Vinculo& a, const Vinculo& b) {
        return Valor(a.linha, "CODIGO_FORNECEDOR").AsFloat() < Valor(b.linha, "CODIGO_FORNECEDOR").AsFloat();
    });
    // The units each material is asked for: the document's and its own.
    std::map<double, std::set<std::string>> unidades;
    for (const auto& [codigo, unidade] : produtos) {
        const std::string digitos = SomenteDigitos(codigo);
        Lida achado;
        for (const Vinculo& v : vinculos)
            if (v.codigo == codigo || (!digitos.empty() && v.codigo == digitos)) {
                achado = v.linha;
                break;
            }
        Guarda(ChaveProduto(codigo), achado);
        if (achado) unidades[ConverteTextoValor(Valor(*achado, "CODIGO_MATERIAL").AsString(), 0)].insert(unidade);
    }
    if (unidades.empty()) return;
    std::vector<rtl::Variant> materiais;
    for (const auto& [m, u] : unidades) materiais.emplace_back(m);

    // Each material: where the grid's direct application and its row's
    // description, units and warehouse come from (the views show the
    // tables' rows as they stand: one reading serves both).
    std::map<double, Linha> daTabela, daVisao;
    std::map<double, std::map<std::string, Linha>> conversoes, fatores;
    PorLotes(materiais, "M", [&](const std::string& lista, const Binds& binds) {
        auto q = ConsultaAberta("SELECT M.CODIGO_MATERIAL, M.NOME, M.CODIGO_UNIDADE_MEDIDA, NVL(M.APLICACAO_DIRETA, 0) APLICACAO_DIRETA,"
                                " M.CODIGO_ALMOXARIFADO, M.SITUACAO\n  FROM KORVA_MAT.V_MATERIAL M WHERE M.CODIGO_MATERIAL IN (" +
                                    lista + ")",
                                binds);
        for (; !q->Eof(); q->Next()) {
            const double m = q->FieldByName("CODIGO_MATERIAL").AsFloat();
            daTabela[m] = {{"APLICACAO_DIRETA", q->FieldByName("APLICACAO_DIRETA").Value()}};
            if (rtl::Trim(q->FieldByName("SITUACAO").AsString()) == "D") daVisao[m] = LinhaAtual(*q);
        }
        q = ConsultaAberta("SELECT C.CODIGO_MATERIAL, C.UNIDADE_MEDIDA_CONVERSAO, C.FATOR_CONVERSAO, U.CODIGO_UNIDADE_MEDIDA\n"
                           "  FROM KORVA_MAT.V_CONVERSAO_UNIDADE C\n"
                           "  LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO\n"
                           " WHERE C.CODIGO_MATERIAL IN (" + lista + ")",
                           binds);
        for (; !q->Eof(); q->Next()) {
            const double m = q->FieldByName("CODIGO_MATERIAL").AsFloat();
            const std::string u = q->FieldByName("UNIDADE_MEDIDA_CONVERSAO").AsString();
            conversoes[m][u] = {{"CODIGO_UNIDADE_MEDIDA", q->FieldByName("CODIGO_UNIDADE_MEDIDA").Value()}};
            // The first row of a unit, as the single look-up takes it.
            fatores[m].try_emplace(u, Linha{{"FATOR_CONVERSAO", q->FieldByName("FATOR_CONVERSAO").Value()}});
        }
    });
    for (auto& [m, pedidas] : unidades) {
        const rtl::Variant material(m);
        auto tabela = daTabela.find(m);
        Guarda(Chave(kSqlAplicacaoDireta, {{"M", material}}), tabela == daTabela.end() ? Lida() : Lida(tabela->second));
        auto visao = daVisao.find(m);
        std::set<std::string> todas = pedidas;
        if (visao != daVisao.end()) todas.insert(rtl::Trim(Valor(visao->second, "CODIGO_UNIDADE_MEDIDA").AsString()));
        for (const auto& [u, l] : conversoes[m]) todas.insert(u);
        for (const auto& [u, l] : fatores[m]) todas.insert(u);
        for (const std::string& u : todas) {
            const std::map<std::string, Linha>& c = conversoes[m];
            auto conversao = u.empty() ? c.end() : c.find(u);
            Guarda(Chave(kSqlUnidadeMaterial, {{"M", material}, {"U", rtl::Variant(u)}}),
                   conversao == c.end() ? Lida() : Lida(Linha{{"1", rtl::Variant(1)}}));
            const std::map<std::string, Linha>& f = fatores[m];
            auto fator = u.empty() ? f.end() : f.find(u);
            Guarda(ChaveFator(m, u), fator == f.end() ? Lida() : Lida(fator->second));
            if (visao == daVisao.end()) {
                Guarda(Chave(kSqlMaterialLinha, {{"UNIDADE", rtl::Variant(u)}, {"MATERIAL", material}}), Lida());
                continue;
            }
            // The document's unit when the material converts it and it is a unit of the register.
            Linha l = {{"NOME", Valor(visao->second, "NOME")},
                       {"UNIDADE_MEDIDA_PRINCIPAL", Valor(visao->second, "CODIGO_UNIDADE_MEDIDA")},
                       {"APLICACAO_DIRETA", Valor(visao->second, "APLICACAO_DIRETA")},
                       {"CODIGO_ALMOXARIFADO", Valor(visao->second, "CODIGO_ALMOXARIFADO")}};
            const rtl::Variant registrada =
                conversao == c.end() ? rtl::Null() : Valor(conversao->second, "CODIGO_UNIDADE_MEDIDA");
            l["CODIGO_UNIDADE_MEDIDA"] = registrada.IsNullOrEmpty() ? l["UNIDADE_MEDIDA_PRINCIPAL"] : registrada;
            Guarda(Chave(kSqlMaterialLinha, {{"UNIDADE", rtl::Variant(u)}, {"MATERIAL", material}}), Lida(std::move(l)));
        }
    }
}

}  // namespace korva::leituras_montagem
