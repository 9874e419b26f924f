// The e-document screens' side of the bank-slip issuing screen, played for
// the tests until those screens are built: they create the slip screen
// owned by the application, set its company and reuse switch, fill the key
// lists of KORVA.CLAUSULA_IN, call one operation, write to their progress
// log, clear the keys and release the screen (its datasets closed first).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "banking/U_EdocImpressaoBoleto.h"
#include "banking/U_eDoc_MensagemBoleto.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace teste {

// The caller's progress log (the e-document screens' exibirLog).
using LogEdoc = std::function<void(const std::string& texto, ui::TColor cor)>;

class ChamadorBoletoEdoc {
public:
    explicit ChamadorBoletoEdoc(double empresa, LogEdoc log = {}) : empresa_(empresa), log_(std::move(log)) {}

    // The slip screen as the callers set it up; released by Libera.
    korva::TF_eDocImpressaoBoleto* Cria(int reuso) {
        auto* f = ui::Create<korva::TF_eDocImpressaoBoleto>(ui::Application);
        korva::F_eDocImpressaoBoleto = f;
        f->Empresa = empresa_;
        f->SetEnviaBoletoApenasSeNaoExistir(reuso);
        return f;
    }
    static void Libera(korva::TF_eDocImpressaoBoleto* f) {
        korva::FechaConsultas(f);
        f->Free();
    }

    // The documents command: the stored slips of the invoices' receivables,
    // each written out by carregarBoleto, merged and opened or printed.
    bool ImprimeBoletosDasNotas(const std::vector<double>& notas) {
        auto* f = Cria(0);
        rtl::ScopeExit libera([f] { Libera(f); });
        std::vector<std::string> arquivos;
        for (double nota : notas) {
            db::Query q("Data_Base");
            q.SQL.SetText(
                "SELECT R.SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                " WHERE R.SEQUENCIAL_NOTA_SAIDA = :n ORDER BY R.SEQUENCIAL_TITULO_RECEBER");
            q.ParamByName("n").SetValue(rtl::Variant(nota));
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const std::string arquivo = f->carregarBoleto(korva::Numero(q.Fields(0)));
                if (!arquivo.empty()) arquivos.push_back(arquivo);
            }
        }
        return f->ImprimeBoletosGerados(arquivos);
    }

    // After a send: the slips of the invoices' receivables generated, stored,
    // e-mailed and printed (reuse switch 1), with the screens' log lines; an
    // exception's message goes to the log in red.
    bool GeraBoletosAposEnvio(const std::vector<double>& notas,
                              korva::TOperacaoBoleto op = korva::TOperacaoBoleto::opEnviar) {
        auto* f = Cria(1);
        rtl::ScopeExit libera([f] { Libera(f); });
        korva::LimpaClausulaIn(9);
        rtl::ScopeExit limpa([] { korva::LimpaClausulaIn(9); });
        for (double nota : notas) korva::InsereClausulaIn(9, rtl::Variant(nota));
        Log("Iniciando geração e envio dos Boletos...", ui::clBlack);
        bool ok = false;
        try {
            ok = f->GerenciarGeracaoBoleto(op, true, false, false);
        } catch (const rtl::EAbort&) {
            // The error box was the message.
        } catch (const std::exception& e) {
            Log(e.what(), ui::clRed);
        }
        if (ok)
            Log("Geração dos Boletos Concluída...", ui::clGreen);
        else
            Log("Falha no Envio dos Boletos!", ui::clRed);
        return ok;
    }

    // One title's stored slip in the viewer.
    bool VisualizaBoletoTitulo(double titulo) {
        auto* f = Cria(0);
        rtl::ScopeExit libera([f] { Libera(f); });
        return f->ImprimeBoletoGerado(titulo, true);
    }

    // The built-in duplicate of the invoices, when the installation prints its own.
    bool ImprimeDuplicatas(const std::vector<double>& notas) {
        if (korva::Texto(korva::BuscaConfiguracao("imprime_duplicata")) != "PADRAO") return false;
        auto* f = Cria(0);
        rtl::ScopeExit libera([f] { Libera(f); });
        korva::LimpaClausulaIn(8);
        rtl::ScopeExit limpa([] { korva::LimpaClausulaIn(8); });
        for (double nota : notas) korva::InsereClausulaIn(8, rtl::Variant(nota));
        return f->ImprimeDuplicata();
    }

    // The slips of the invoices printed through the slip ActiveX, title by
    // title, for the accounts that use it (the generation run's last step).
    // The error of one title goes to the log and ends the run.
    void ImprimeBoletosActiveX(const std::vector<double>& notas) {
        auto* f = Cria(1);
        rtl::ScopeExit libera([f] { Libera(f); });
        korva::LimpaClausulaIn(9);
        rtl::ScopeExit limpa([] { korva::LimpaClausulaIn(9); });
        for (double nota : notas) korva::InsereClausulaIn(9, rtl::Variant(nota));
        db::Query& q = *f->Q_Impressao_Boleto_Laser;
        korva::AlternaTrechosSQL(q, {"CRITERIO-00", "CRITERIO-01"}, false);
        korva::AlternaTrechosSQL(q, {"CRITERIO-01"}, true);
        q.SQL.SetText(q.SQL.Text() + " ORDER BY t.nota_saida, t.sequencial_titulo_receber ");
        q.ParamByName("OPCAO_VALOR").SetValue(rtl::Variant(0));
        q.ParamByName("DATA_BASE").SetValue(rtl::Variant(rtl::Date()));
        q.Open();
        try {
            for (; !q.Eof(); q.Next())
                if (korva::Numero(q.FieldByName("UTILIZA_COBREBEMX")) == 1) f->ImprimeBoletoActiveX(q);
        } catch (const rtl::EAbort&) {
            // The error box was the message.
        } catch (const std::exception& e) {
            Log(std::string("Erro Geração de Boleto: ") + e.what(), ui::clRed);
        }
    }

    // The in-process screen's alert before printing pending slips: the answer.
    static int PerguntaBoletosPendentes() {
        korva::F_eDoc_MensagemBoleto = ui::Create<korva::TF_eDoc_MensagemBoleto>(ui::Application);
        korva::TF_eDoc_MensagemBoleto* f = korva::F_eDoc_MensagemBoleto;
        rtl::ScopeExit libera([f] { f->Free(); });
        f->ShowModal();
        return f->RespostaTela;
    }

private:
    void Log(const std::string& texto, ui::TColor cor) {
        if (log_) log_(texto, cor);
    }
    double empresa_;
    LogEdoc log_;
};

}  // namespace teste
