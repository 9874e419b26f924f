// The homologation key of an account and charge kind: while the pair is
// being homologated with its bank, each slip stores a fingerprint of every
// slip parameter (the key) as the reference and warns the user; once the
// pair is approved, each slip rebuilds the key and compares it value by
// value with the reference, writing one divergence row per changed value
// (listed by the divergence report). The homologation rows themselves and
// their approval are maintained outside the library.
//
// The key is kept scrambled by CifraTexto so that the report can show the
// approved values in clear; it is no integrity check: whoever may write
// KORVA_FIN.HOMOLOGACAO_BOLETO can reset the reference, and that table's
// rights are what protects it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"

namespace db {
class Dataset;
}

namespace korva {

class TF_eDocImpressaoBoleto;

// The homologation row of one account and charge kind.
struct THomologacaoBoleto {
    double Id_homologacao_boleto = 0;  // 0: no row was found
    rtl::Variant Homologado;           // "0" or empty: in homologation; anything else: approved
    std::string Chave_boleto;          // the stored key, scrambled
    std::string Data_chave_boleto;
    std::string Usuario_chave_boleto;
    std::string Versao_chave_boleto;   // "1" is the only layout of the key
    std::string Descricao_conta;
    double Sequencial_titulo_receber = 0;
    double Id_especie_cobranca = 0;
    double sequencial_conta_corrente = 0;
};

// The record the check works on; empty before and after every check.
extern THomologacaoBoleto HomologacaoAtual;

// The check of the title the screen's slip query stands on, with the
// screen's observation, branch post and agency data of that title: stores
// the key (in homologation) or writes the divergences (approved). Database
// errors pass to the caller, the current record emptied.
void ConfereChaveHomologacao(TF_eDocImpressaoBoleto& tela);
// Whether the last check of this connection found divergences.
bool ExisteDivergenciaHomologacao();

// The divergence report belongs to the printing module, above this one: it
// registers the routine that shows the report of the last check.
void RegistraRelatorioDivergenciaHomologacao(std::function<void()> exibe);
// Shows it; false when no report is registered.
bool ExibeRelatorioDivergenciaHomologacao();

// ---- the steps of the check

// One field of the key: where its value comes from and the label of its
// divergence row.
enum class OrigemCampoChave { Boleto, ParametrosFinanceiro, ParametrosVendas, Observacao, PostoAgencia, DadosAgencia };
struct CampoChaveHomologacao {
    OrigemCampoChave origem;
    const char* coluna;  // the dataset's column (empty for the screen's texts)
    const char* rotulo;
};
// The 58 fields of layout "1", in order (the six agency-data fields are
// one value of the key, the screen's V_DadosAgenciaBoleto).
const std::vector<CampoChaveHomologacao>& CamposChaveHomologacao();

// The key: 53 values joined by "|", each the column's text as the dataset
// renders it (a null gives an empty text).
std::string MontaChaveHomologacao(db::Dataset& boleto, db::Dataset& parametrosFinanceiro, db::Dataset& parametros,
                                  const std::string& observacao, const std::string& postoAgencia,
                                  const std::string& dadosAgencia);
// The row of the pair, empty when there is none.
THomologacaoBoleto BuscaHomologacaoBoleto(double idEspecieCobranca, double sequencialContaCorrente);
void LimpaDivergenciasHomologacao();
void LimpaHomologacaoAtual();
// Stores the scrambled key as the current pair's reference and writes its
// history row, at one server time, as one unit of work.
void GravaChaveHomologacao(const std::string& chaveCifrada);
// Compares the plain key with the current pair's reference.
void ComparaChaveHomologacao(const std::string& chave);
void GravaDivergenciaHomologacao(const std::string& campo, const std::string& valorAntigo,
                                 const std::string& valorNovo);

}  // namespace korva
