// What the NFS-e tests of the manager screen share: the demo's service
// companies (61 in Birigui, 62 in Curitiba) pointed at the loopback manager,
// the notes listed under a key of their own, and the tab opened through the
// engine as a caller opens it.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "tests/edoc/manager/apoio.h"

namespace gerenciador_teste {

class TelaNFSe : public TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'M', EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
                std::to_string(gerenciador.Porta()) +
                ", EDOC_GRUPO = 'G1', EDOC_USUARIO = 'adm', EDOC_SENHA = 's3', EDOC_DELIMITADOR = '|' "
                "WHERE CODIGO_EMPRESA IN (61, 62)");
        // Fixed days, so that the RPS texts do not move with the calendar.
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('10/12/2026', 'DD/MM/YYYY')"
                " WHERE ID_NOTA_FISCAL BETWEEN 66000 AND 66999");
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('09/01/2027', 'DD/MM/YYYY') +"
                " (SEQUENCIAL_TITULO_RECEBER - 66401) * 30 WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN 66400 AND 66499");
    }

    // The notes under the caller's key.
    void Lista(int chave, std::initializer_list<int> ids) {
        for (int id : ids)
            Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (" + std::to_string(chave) + ", " +
                    std::to_string(id) + ")");
    }
    // The company's engine opened on the key; `trabalha` runs while it is up.
    // False when the screen was not shown.
    bool NaAba(int empresa, int chave, const std::function<void(korva::TF_eDoc&)>& trabalha) {
        korva::obterImplementacaoEdoc(0, empresa);
        korva::TF_eDoc* tela = korva::F_eDoc;
        bool mostrada = false;
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            mostrada = true;
            if (trabalha) trabalha(static_cast<korva::TF_eDoc&>(f));
            f.Close();
        });
        tela->gerenciarNFSe(chave);
        return mostrada;
    }
    // Ticks (1) or unticks (0) the list's rows of the note, as the tick
    // column does.
    static void Marca(korva::TF_eDoc& f, int id, int valor) {
        db::Dataset& l = *f.Q_NFSe;
        for (l.First(); !l.Eof(); l.Next())
            if (static_cast<int>(l.FieldByName("ID_NOTA_FISCAL").AsFloat()) == id) {
                l.Edit();
                l.FieldByName("SEL").SetValue(rtl::Variant(valor));
                l.Post();
            }
    }
    static void SoMarca(korva::TF_eDoc& f, std::initializer_list<int> ids) {
        ui::Application->UserClick(f.b_DesmarcarTodos);
        for (int id : ids) Marca(f, id, 1);
    }
    std::string Situacao(int id) {
        return Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
    bool Mensagem(const std::string& texto) {
        for (const auto& m : runner.Messages())
            if (m.Text == texto) return true;
        return false;
    }
};

}  // namespace gerenciador_teste
