// What the payables tests share: the editor's financial tab of an invoice
// with its cost distribution in place (so its due-date commands are on),
// the payables form's objects, and a payable written to measure.
#pragma once

#include <string>

#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "tests/invoice/editor_apoio.h"

namespace titulos_teste {

using comandos_teste::Editor;
using comandos_teste::Nota;
using korva::F_Titulo_Pagar;
using korva::F_Titulo_Pagar_Detalhe;
using Detalhe = korva::TF_Titulo_Pagar_Detalhe;

// The defaults form a complete payable, so a test sets only the fields it is about. Each payable
// stored in a test needs its own chave, and the dates must be in DD/MM/YYYY, the format Titulo
// passes to TO_DATE.
struct TituloTeste {
    int chave = 0;
    int nota = 0;               // invoice, 0 for none
    std::string origem = "M";
    int empresa = 1;
    int local = 1;
    int especie = 1;
    std::string usuario = "DEMO";
    double valor = 100;
    std::string emissao = "01/11/2026";
    std::string vencimento = "30/11/2026";
};

class TitulosTeste : public comandos_teste::EditorTeste {
protected:
    void SetUp() override {
        // The base set-up comes first because the statements below need the store to be in place.
        EditorTeste::SetUp();
        Executa("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = TO_DATE('01/11/2026', 'DD/MM/YYYY')");
        // NotaDistribuida charges its cost row to this commitment, 4191.
        Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO,"
                " CODIGO_GRUPO_EMPENHO) VALUES (4191, 'FRETES E CARRETOS', 1, 1, 1)");
    }
    // The invoice listed with its whole total distributed.
    void NotaDistribuida(double sequencial, int numero) {
        // The parameter k fills both the row's key and its invoice, so this can be called once per
        // invoice. The amount is fixed at 100, which covers the whole total only when the invoice
        // is worth 100.
        Lista(Nota(sequencial, numero));
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA,"
                " CODIGO_EMPENHO, VALOR, ORIGEM) VALUES (:k, :k, 4191, 100, 'M')",
                {{"k", rtl::Variant(sequencial)}});
    }
    void Titulo(const TituloTeste& t) {
        // A nota of 0 is stored as null, meaning no invoice. The single vencimento fills both the
        // original and the current due date, so they start out equal, and the number derives from
        // the key: chave 7 gives "T-7".
        Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, ORIGEM,"
                " CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, CODIGO_INDICE, SEQUENCIAL_ESPECIE_TITULO,"
                " USUARIO_CRIACAO, VALOR, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO,"
                " NUMERO_TITULO_BANCO, MODALIDADE_PAGAMENTO, TIPO_DESCONTO)"
                " VALUES (:k, :nota, :origem, :empresa, :local, 301, 1, :especie, :usuario, :valor, :numero,"
                " TO_DATE(:emissao, 'DD/MM/YYYY'), TO_DATE(:vencimento, 'DD/MM/YYYY'),"
                " TO_DATE(:vencimento, 'DD/MM/YYYY'), '.', '00', 'P')",
                {{"k", rtl::Variant(t.chave)},
                 {"nota", t.nota ? rtl::Variant(t.nota) : rtl::Null()},
                 {"origem", rtl::Variant(t.origem)},
                 {"empresa", rtl::Variant(t.empresa)},
                 {"local", rtl::Variant(t.local)},
                 {"especie", rtl::Variant(t.especie)},
                 {"usuario", rtl::Variant(t.usuario)},
                 {"valor", rtl::Variant(t.valor)},
                 {"numero", rtl::Variant("T-" + std::to_string(t.chave))},
                 {"emissao", rtl::Variant(t.emissao)},
                 {"vencimento", rtl::Variant(t.vencimento)}});
    }
    static void Financeiro(Editor& e) { e.PageControl1->ActivePage = e.TabSheetCusto; }
    // The editor's payables list on the payable.
    static void NoTitulo(Editor& e, int chave) {
        // On success the list's cursor stays on the payable for the commands that follow. On
        // failure ASSERT_TRUE leaves only this helper, and the calling test carries on unless it
        // checks for a fatal failure.
        ASSERT_TRUE(e.Q_Titulo_Pagar->Locate("SEQUENCIAL_TITULO_PAGAR", rtl::Variant(chave)));
    }
};

}  // namespace titulos_teste
