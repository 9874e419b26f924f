// The export and drawback parts of an NF-e item as both e-document
// screens write them: one table of notes, each prepared on the note and
// its first item that the screen's own test made (an exit NF-e of
// company 1, its item of 50 units with the id note * 10 + 1), and the
// lines that item must carry.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tx2_exportacao {

using Executa = std::function<void(const std::string&)>;

// The rows one case adds around note `nota`; every other id is nota * 100
// plus a small number.
class Montagem {
public:
    Montagem(Executa executa, int nota) : exec_(std::move(executa)), nota_(nota), base_(nota * 100) {
        exec_("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_MATERIAL) VALUES (" + Id(1) +
              ", 'CORTE BOVINO EXPORTACAO', " + Id(1) + ")");
        exec_("UPDATE KORVA_NFE.ITEM_NOTA SET SEQUENCIAL_PRODUTO = " + Id(1) + " WHERE ID_ITEM_NOTA = " + Item());
        exec_("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL)"
              " SELECT " + Nota() + ", 1, 901, " + Nota() + " FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM"
              " KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = " + Nota() + ")");
    }

    std::string Id(int n) const { return std::to_string(base_ + n); }
    std::string Nota() const { return std::to_string(nota_); }
    std::string Item() const { return std::to_string(nota_ * 10 + 1); }
    // A distinct 44-digit key for an id.
    static std::string Chave(const std::string& id) {
        return "4226121234567800019555001" + std::string(19 - id.size(), '0') + id;
    }

    // The note's origin ('A' manual, 'F' an order's billing).
    void Origem(const char* origem) {
        exec_(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET ORIGEM = '") + origem + "' WHERE ID_NOTA_FISCAL = " + Nota());
    }
    // Sales category `n` (sub-operation, indirect and batch export flags)
    // on the exit invoice of note `nota`.
    void Categoria(int n, const std::string& nota, const char* subOperacao, int indireta, int lote) {
        const std::string id = Id(n);
        exec_("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, SUB_OPERACAO,"
              " VENDA_EXPORTACAO_INDIRETA, VENDA_EXPORTACAO_LOTE) VALUES (" + id + ", 'EXPORTACAO', '" + subOperacao +
              "', " + std::to_string(indireta) + ", " + std::to_string(lote) + ")");
        exec_("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = " + id + " WHERE ID_NOTA_FISCAL = " + nota);
    }
    void Categoria(const char* subOperacao, int indireta, int lote) { Categoria(90, Nota(), subOperacao, indireta, lote); }
    // A closed entry note of goods bought for export; its key.
    std::string Entrada(int n) {
        exec_("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
              " NOTA_ENTRADA, SERIE, SITUACAO, CHAVE_ACESSO_NFE) VALUES (" + Id(n) + ", 1, 98900, " + Id(n) + ", '1',"
              " 'F', '" + Chave(Id(n)) + "')");
        return Chave(Id(n));
    }
    // An exit note (`situacao`) with its exit invoice; its key.
    std::string Saida(int n, const char* situacao = "A") {
        exec_("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, SITUACAO,"
              " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, FINALIDADE_EMISSAO, ORIGEM) VALUES (" + Id(n) + ", '" +
              Chave(Id(n)) + "', 1, 1, '" + situacao + "', 1, " + Id(n) + ", '1', 1, 'F')");
        exec_("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL) VALUES"
              " (" + Id(n) + ", 1, " + Id(n) + ", " + Id(n) + ")");
        return Chave(Id(n));
    }
    // The item's service-item row with its drawback act (none for "NULL").
    void Servico(const std::string& drawback) {
        exec_("INSERT INTO KORVA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA,"
              " ID_ITEM_NOTA, QUANTIDADE, NUMERO_DRAWBACK) SELECT " + Id(30) + ", NS.SEQUENCIAL_NOTA_SAIDA, " + Item() +
              ", 50, " + drawback + " FROM KORVA_MAT.NOTA_SAIDA NS WHERE NS.ID_NOTA_FISCAL = " + Nota());
    }
    // An export row of the service item, to entry note `entrada` or exit note `saida` (ids or "NULL").
    void ExportacaoServico(int n, const std::string& re, const std::string& entrada, const std::string& saida,
                           const std::string& quantidade) {
        exec_("INSERT INTO KORVA_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, SEQUENCIAL_ITEM_NOTA_SERVICO,"
              " NUMERO_RE, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA, QUANTIDADE) VALUES (" + Id(n) + ", " + Id(30) +
              ", '" + re + "', " + entrada + ", " + saida + ", " + quantidade + ")");
    }
    // The sales order of exit note `nota` (the note itself by default).
    void Pedido(const std::string& nota, const std::string& container = "NULL") {
        exec_("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, ID_CONTAINER) VALUES (" + nota + ", 1, " +
              container + ")");
        exec_("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = " + nota + " WHERE ID_NOTA_FISCAL = " + nota);
    }
    // An item of the note's order: its product of material `material` and its drawback act.
    void ItemPedido(int n, int material, const std::string& drawback = "NULL") {
        exec_("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_MATERIAL) VALUES (" + Id(n) +
              ", 'CORTE DO PEDIDO', " + Id(material) + ")");
        exec_("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
              " QUANTIDADE, NUMERO_DRAWBACK) VALUES (" + Id(n) + ", " + Nota() + ", " + Id(n) + ", 50, " + drawback + ")");
    }
    void ExportacaoPedido(int n, int item, const std::string& re, const std::string& entrada, const std::string& saida,
                          const std::string& quantidade) {
        exec_("INSERT INTO KORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO,"
              " NUMERO_RE, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA, QUANTIDADE) VALUES (" + Id(n) + ", " +
              Id(item) + ", '" + re + "', " + entrada + ", " + saida + ", " + quantidade + ")");
    }
    // An indirect-export container with its export registration ("NULL"
    // for none) listing the entry notes `entradas`.
    void Container(const std::string& re, const std::vector<int>& entradas) {
        exec_("INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, NUMERO_CONTAINER, EXPORTACAO_INDIRETA, NUMERO_RE) VALUES (" +
              Id(80) + ", 'MSKU1234565', 1, " + re + ")");
        for (int e : entradas)
            exec_("INSERT INTO KORVA_VEN.CONTAINER_EXPORT_INDIRETA (ID_CONTAINER_EXPORT_INDIRETA, ID_CONTAINER,"
                  " SEQUENCIAL_NOTA_ENTRADA) VALUES (" + Id(80 + e) + ", " + Id(80) + ", " + Id(e) + ")");
    }
    void Executar(const std::string& sql) { exec_(sql); }

private:
    Executa exec_;
    int nota_;
    int base_;
};

// One "detExport" part: the drawback line when there is one, then the
// indirect export when there is one.
inline std::vector<std::string> DetExport(const std::string& drawback, const std::string& re = "",
                                          const std::string& chave = "", const std::string& quantidade = "") {
    std::vector<std::string> r{"INCLUIRPARTE=detExport"};
    if (!drawback.empty()) r.push_back("nDraw_I51=" + drawback);
    if (!re.empty()) {
        r.insert(r.end(), {"INCLUIRPARTE=ExportInd", "nRE_I53=" + re});
        if (!chave.empty()) r.push_back("chNFe_I54=" + chave);
        r.insert(r.end(), {"qExport_I55=" + quantidade, "SALVARPARTE=ExportInd"});
    }
    r.push_back("SALVARPARTE=detExport");
    return r;
}
inline std::vector<std::string> Junta(std::initializer_list<std::vector<std::string>> partes) {
    std::vector<std::string> r;
    for (const auto& p : partes) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// The export lines inside the first item of a TX2 text.
inline std::vector<std::string> PartesDoItem(const std::vector<std::string>& linhas) {
    std::vector<std::string> r;
    int item = 0;
    bool dentro = false;
    for (const std::string& s : linhas) {
        if (s == "INCLUIRITEM") dentro = ++item == 1;
        if (dentro && (s.find("detExport") != std::string::npos || s.find("ExportInd") != std::string::npos ||
                       s.rfind("nDraw_I51=", 0) == 0 || s.rfind("nRE_I53=", 0) == 0 || s.rfind("chNFe_I54=", 0) == 0 ||
                       s.rfind("qExport_I55=", 0) == 0))
            r.push_back(s);
        if (s == "SALVARITEM") dentro = false;
    }
    return r;
}

struct Caso {
    const char* nome;
    // Prepares the note; the item's expected lines.
    std::function<std::vector<std::string>(Montagem&)> prepara;
};

// A manual note's service item, its drawback act and two export rows: the
// batch remittance's first, then the entry note's. The parts of the entry
// note's row and of the remittance's.
struct Avulsa {
    std::vector<std::string> entrada, lote;
};
inline Avulsa NotaAvulsa(Montagem& m, const char* subOperacao, int indireta, int lote) {
    m.Origem("A");
    m.Categoria(subOperacao, indireta, lote);
    m.Servico("'DRAW-SERV-01'");
    const std::string entrada = m.Entrada(11);
    const std::string remessa = m.Saida(21);
    m.ExportacaoServico(51, "RE2026000002-LOTE", "NULL", m.Id(21), "20");
    m.ExportacaoServico(52, "RE2026000001-77", m.Id(11), "NULL", "30.5");
    return {DetExport("DRAW-SERV-01", "RE2026000001", entrada, "30.5000"),
            DetExport("DRAW-SERV-01", "RE2026000002", remessa, "20.0000")};
}

// An order-billing note whose order has an item of the same material
// (drawback act, export rows to an entry note and to a batch remittance)
// and one of another material.
inline std::vector<std::string> NotaPedido(Montagem& m, int indireta, int lote) {
    m.Categoria("EXP", indireta, lote);
    m.Pedido(m.Nota());
    const std::string entrada = m.Entrada(11);
    m.Entrada(12);
    const std::string remessa = m.Saida(21);
    m.ItemPedido(41, 1, "'DRAW-PED-01'");
    m.ItemPedido(42, 9);
    m.ExportacaoPedido(61, 41, "RE2026000011", m.Id(11), "NULL", "25");
    m.ExportacaoPedido(62, 41, "RE2026000012", "NULL", m.Id(21), "25");
    m.ExportacaoPedido(63, 42, "RE2026000013", m.Id(12), "NULL", "50");
    std::vector<std::string> r;
    if (indireta) r = Junta({r, DetExport("DRAW-PED-01", "RE2026000011", entrada, "25.0000")});
    if (lote) r = Junta({r, DetExport("DRAW-PED-01", "RE2026000012", remessa, "25.0000")});
    return r;
}

// A return of exit note `situacao` (its own item of the product: 20 units)
// whose order's container lists two entry notes.
inline std::vector<std::string> Devolucao(Montagem& m, const char* situacao) {
    m.Executar("UPDATE KORVA_NFE.NOTA_FISCAL SET FINALIDADE_EMISSAO = 4 WHERE ID_NOTA_FISCAL = " + m.Nota());
    m.Saida(70, situacao);
    m.Executar("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, SEQUENCIAL_PRODUTO,"
               " QUANTIDADE) VALUES (" + m.Id(71) + ", " + m.Id(70) + ", 1, " + m.Id(1) + ", 20)");
    m.Categoria(91, m.Id(70), "EXP", 1, 0);
    m.Pedido(m.Id(70), m.Id(80));
    const std::string e1 = m.Entrada(1), e2 = m.Entrada(2);
    m.Container("'2612345678'", {1, 2});
    m.Executar("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_DEVOLVIDA) VALUES (" +
               m.Nota() + ", " + m.Id(70) + ")");
    if (std::string(situacao) == "C") return {};
    return Junta({DetExport("", "002612345678", e1, "10.0000"), DetExport("", "002612345678", e2, "10.0000")});
}

inline std::vector<Caso> Casos() {
    return {
        {"nota avulsa de exportação indireta: a linha da nota de entrada",
         [](Montagem& m) { return NotaAvulsa(m, "EXP", 1, 0).entrada; }},
        {"nota avulsa de exportação por lote: a linha da remessa",
         [](Montagem& m) { return NotaAvulsa(m, "EXP", 0, 1).lote; }},
        {"nota avulsa indireta e por lote: a entrada antes da remessa",
         [](Montagem& m) {
             const Avulsa a = NotaAvulsa(m, "EXP", 1, 1);
             return Junta({a.entrada, a.lote});
         }},
        {"categoria que não é de exportação: o drawback sozinho",
         [](Montagem& m) {
             NotaAvulsa(m, "VEN", 1, 1);
             return DetExport("DRAW-SERV-01");
         }},
        {"layout 2: sem exportação indireta",
         [](Montagem& m) {
             NotaAvulsa(m, "EXP", 1, 1);
             m.Executar("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '2.00' WHERE CODIGO_EMPRESA = 1");
             return DetExport("DRAW-SERV-01");
         }},
        {"faturamento de pedido indireto", [](Montagem& m) { return NotaPedido(m, 1, 0); }},
        {"faturamento de pedido por lote", [](Montagem& m) { return NotaPedido(m, 0, 1); }},
        {"faturamento de pedido indireto e por lote", [](Montagem& m) { return NotaPedido(m, 1, 1); }},
        {"container: a quantidade repartida, o resto na primeira",
         [](Montagem& m) {
             m.Categoria("EXP", 1, 0);
             m.Pedido(m.Nota(), m.Id(80));
             const std::string e1 = m.Entrada(1), e2 = m.Entrada(2), e3 = m.Entrada(3);
             m.Container("'2612345678'", {1, 2, 3});
             return Junta({DetExport("", "002612345678", e1, "16.6668"), DetExport("", "002612345678", e2, "16.6666"),
                           DetExport("", "002612345678", e3, "16.6666")});
         }},
        {"container sem registro de exportação",
         [](Montagem& m) {
             m.Categoria("EXP", 1, 0);
             m.Pedido(m.Nota(), m.Id(80));
             const std::string e1 = m.Entrada(1);
             m.Container("NULL", {1});
             return DetExport("", "000000000000", e1, "50.0000");
         }},
        {"container de uma categoria sem exportação indireta",
         [](Montagem& m) {
             m.Categoria("EXP", 0, 1);
             m.Pedido(m.Nota(), m.Id(80));
             m.Entrada(1);
             m.Container("'2612345678'", {1});
             return std::vector<std::string>{};
         }},
        {"devolução: as linhas do container da nota devolvida", [](Montagem& m) { return Devolucao(m, "A"); }},
        {"devolução de nota cancelada: nada", [](Montagem& m) { return Devolucao(m, "C"); }},
        {"drawback do item de serviço antes do item do pedido",
         [](Montagem& m) {
             m.Servico("'DRAW-SERV-02'");
             m.Pedido(m.Nota());
             m.ItemPedido(41, 1, "'DRAW-PED-02'");
             return DetExport("DRAW-SERV-02");
         }},
        {"item de serviço sem drawback: o do pedido",
         [](Montagem& m) {
             m.Servico("NULL");
             m.Pedido(m.Nota());
             m.ItemPedido(41, 1);
             m.ItemPedido(42, 9, "'DRAW-PED-03'");
             return DetExport("DRAW-PED-03");
         }},
        {"sem drawback nem exportação: nada",
         [](Montagem& m) {
             m.Servico("NULL");
             return std::vector<std::string>{};
         }},
    };
}

}  // namespace tx2_exportacao
