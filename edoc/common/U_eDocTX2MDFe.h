// The TX2 writer of an MDF-e that both e-document screens share: the
// manifest record, the header and the fourteen section writers over the
// manifest's tables, the store of the finished text and the
// technical-note switches. The screens pass what is theirs (the
// environment label, the log); nothing here reads a screen.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/stringlist.h"

namespace korva {

// One manifest on its way through a send: the TX2 lines, its key, and the
// outcome texts the send fills.
struct TMDFe {
    int id_mdfe = 0;
    rtl::TStringList MDFe;
    std::string chave_acesso;
    std::string descricaoFormaEmissao;
    std::string situacao;
    std::string descricao_situacao;
    std::string retorno_completo;
};

// What the writer needs of the screen: the environment label (its first
// letter chooses the technical notes' environment) and a red log line for
// a TX2 that could not be stored.
struct ContextoMDFeTX2 {
    std::string rotuloAmbiente;
    std::function<void(const std::string&)> logErro;
};

// Builds mdfe.MDFe (a new list) and mdfe.chave_acesso for mdfe.id_mdfe and
// stores the text on the manifest. A manifest without key (or whose
// company has no e-document parameters) raises "Atenção! A Chave de acesso
// não foi gerada corretamente!" before any line is written; a database
// error of a tag query is raised unchanged. `lote` is the batch's number.
void montarTX2MDFe(TMDFe& mdfe, double lote, const ContextoMDFeTX2& ctx);

// The sections, in the order the TX2 carries them; each appends its blocks
// (one per row of its query) to mdfe.MDFe.
void adicionarInfMunCarrega(TMDFe& mdfe);
void adicionarInfPercurso(TMDFe& mdfe);
void adicionarInfMunDescarga(TMDFe& mdfe);
void adicionarInfCTe(TMDFe& mdfe, int codigoMunicipio);
void adicionarInfCT(TMDFe& mdfe, int codigoMunicipio);
void adicionarInfNFe(TMDFe& mdfe, int codigoMunicipio);
void adicionarInfNF(TMDFe& mdfe, int codigoMunicipio);
void adicionarLacres(TMDFe& mdfe);
void adicionarRodo(TMDFe& mdfe, const ContextoMDFeTX2& ctx);
void adicionarInfCIOT(TMDFe& mdfe);
void adicionarCondutor(TMDFe& mdfe);
void adicionarVeicReboque(TMDFe& mdfe);
void adicionarDisp(TMDFe& mdfe, const ContextoMDFeTX2& ctx);
void adicionarInfContratante(TMDFe& mdfe, const ContextoMDFeTX2& ctx);
void adicionarSeg(TMDFe& mdfe);
// The insurance blocks by the name the manager screen knows them.
inline void adicionarSeguroMDFe(TMDFe& mdfe) { adicionarSeg(mdfe); }
void adicionarInfPag(TMDFe& mdfe, const ContextoMDFeTX2& ctx);
void adicionarComp(TMDFe& mdfe);
void adicionarInfPrazo(TMDFe& mdfe);

// Stores the TX2 text (its lines joined by line breaks) in ARQUIVO_TX2 of
// the manifest, in one unit of work.
void gravarTX2MDFe(const TMDFe& mdfe);

// The date from which a technical note applies to the manifest (its
// company and model; 01/01/2021 for a manifest that does not exist), and
// whether it is in force: after 01/01/2021 and not after the server's
// current date and time.
double dataVigenciaNotaTecnicaMDFe(const std::string& nota, double versao, double id_mdfe,
                                   const std::string& rotuloAmbiente);
bool notaTecnicaVigenteMDFe(const std::string& nota, double versao, double id_mdfe,
                            const std::string& rotuloAmbiente);
bool notaTecnica2021001Vigente(double id_mdfe, const std::string& rotuloAmbiente);

}  // namespace korva
