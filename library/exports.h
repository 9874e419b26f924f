// Entry points of the library (extern "C", looked up by the host by these
// exact names) and the library-wide objects they hand over.
#pragma once

#include <string>

#define KORVA_EXPORT __attribute__((visibility("default")))

namespace db {
class Database;
}

// The host's database hand-over: the second argument is the host's open
// db::Connection; the library's "Data_Base" adopts it (no connect handler
// runs), takes the host's "*BDE*" session rows as its parameter list and
// sets the active language from "LANGUAGE". The other arguments are unused.
extern "C" KORVA_EXPORT void DBSync(void* unused1, void* connection, void* unused3);
// Opens the incoming-invoice register, modal or not.
extern "C" KORVA_EXPORT void Ex_F_Nota_Entrada_Novo(void* unused, bool modal);
// Frees the library's shared instances; no export may be called afterwards.
extern "C" KORVA_EXPORT void LibExit();
// The folder of the e-document components' settings files (nfeConfig.ini,
// cteConfig.ini, mdfeConfig.ini); null or empty: the executable's folder.
extern "C" KORVA_EXPORT void DefinePastaConfiguracao(const char* pasta);

// The e-document screens the application's menus open, on the engine of
// the company (its MENSAGEIRO picks the manager or the in-process screen),
// for the documents the caller listed in KORVA.CLAUSULA_IN: loads and trips
// under key 14, CT-e under 15, MDF-e under 16, the service invoices under
// the key handed to Ex_GerenciarNFSe. Each shows its screen modally.
extern "C" KORVA_EXPORT void Ex_GerenciarRomaneio(int codigoEmpresa);
extern "C" KORVA_EXPORT void Ex_GerenciarViagem(int codigoEmpresa);
extern "C" KORVA_EXPORT void Ex_GerenciarCTe(int codigoEmpresa);
extern "C" KORVA_EXPORT void Ex_GerenciarMDFe(int codigoEmpresa);
extern "C" KORVA_EXPORT void Ex_GerenciarNFSe(int codigoEmpresa, int chaveClausula);

// The coupon engine of the e-document manager screen, as a point of sale
// that reaches the manager calls it for the company, on one NFC-e coupon of its register `sequencialPdv`
// (KORVA_PDV.CUPOM): "envia", "resolve", "reenvia", "cancela" (`texto`
// the reason), "imprime", "preview", "email" (`texto` the addresses) or
// "xml". The engine writes its steps to `fita` (a ui::ColorLog) and runs
// its statements on the point-of-sale connection "Global_Library" the
// caller registered (platform/db/connections.h). Answers whether the
// operation went through; an unknown operation does nothing and answers false.
extern "C" KORVA_EXPORT bool Ex_OperaCupom(int codigoEmpresa, double sequencialPdv, double idCupom,
                                           const char* operacao, const char* texto, void* fita);

// The print exports (owner ui::Component*, RDprint report::TRDprint*, invoice key),
// each forwarding to its customer layout of printing/U_ImpressaoNotaEntrada.h.
#define KORVA_PRINT_EXPORT_DECL(name) \
    extern "C" KORVA_EXPORT void name(void* AOwner, void* RDprint, double SequencialNotaEntrada)
KORVA_PRINT_EXPORT_DECL(ex_ImpressaoNotaEntradaGoltrevo);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_fonvarel);
KORVA_PRINT_EXPORT_DECL(ex_ImpressaoNotaEntradaTremoska);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_lisparo);
KORVA_PRINT_EXPORT_DECL(ex_ImprimeNotaEntradaLisparoNovo);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_cormeva);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_cormeva_continuo);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_cormeva_vastiga);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_cormeva_olmira);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_cormeva_semuro);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_cormeva_pradelo);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_zentravaVN);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_dorlesta);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_varnicel);
KORVA_PRINT_EXPORT_DECL(ex_ImprimeNotaEntradaOskeda);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_quintarol);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_tulbane);
KORVA_PRINT_EXPORT_DECL(ex_imprime_nota_entrada_vemarisco);
#undef KORVA_PRINT_EXPORT_DECL

namespace korva {

// The database "Data_Base" (null after LibExit).
db::Database* Database1();
// Reads the host's "*BDE*" rows of korva.korva_session as "NAME=value"
// lines ("*BDE*" removed, in n_value order, each ended by CR LF) and
// deletes them, on the library's database.
std::string LeParametrosSessao();

}  // namespace korva
