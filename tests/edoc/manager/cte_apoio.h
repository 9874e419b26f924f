// What the CT-e tests of the manager screen share: the demo's trip of
// company 2 (trip 68100 with the typed CT-e 68201 of layout 3.00 and 68202
// of layout 4.00) reached through the loopback manager, the screen opened
// on the trip tab as an outside caller opens it.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/edoc/manager/apoio.h"

namespace gerenciador_teste {

class TelaCTe : public TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
                std::to_string(gerenciador.Porta()) +
                ", EDOC_GRUPO = 'G2', EDOC_USUARIO = 'adm', EDOC_SENHA = 's3', EDOC_DELIMITADOR = '|'"
                " WHERE CODIGO_EMPRESA = 2");
        Executa("UPDATE KORVA_FIS.EMPRESA SET CGC = '11.222.333/0002-62' WHERE CODIGO_EMPRESA = 2");
    }

    // More columns of a demo CT-e.
    void AjustaCTe(int id, const std::string& ajustes) {
        Executa("UPDATE KORVA_FIS.CTE SET " + ajustes + " WHERE ID_CTE = " + std::to_string(id));
    }

    // The screen on the demo trip's tab; `acao` runs while it is shown.
    void NaViagem(const std::function<void(korva::TF_eDoc&)>& acao) {
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 68100)");
        korva::TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            acao(static_cast<korva::TF_eDoc&>(f));
            f.Close();
        });
        tela->gerenciarViagem();
    }

    static std::vector<std::string> Linhas(const rtl::TStringList& l) {
        std::vector<std::string> r;
        for (int i = 0; i < l.Count(); ++i) r.push_back(l[i]);
        return r;
    }
    static bool TemCampo(const std::vector<std::string>& linhas, const std::string& campo) {
        for (const std::string& l : linhas)
            if (l.rfind(campo + "=", 0) == 0) return true;
        return false;
    }
    static std::string Campo(const std::vector<std::string>& linhas, const std::string& campo) {
        for (const std::string& l : linhas)
            if (l.rfind(campo + "=", 0) == 0) return l.substr(campo.size() + 1);
        return "<ausente>";
    }
};

}  // namespace gerenciador_teste
