// The TX2 text of one CT-e into the CTe 4.00 document (see cte.h). Each
// block line opens a group of the layout under the last group of its
// parent block; each field lands by the table below at a path relative to
// its block's group. The tree is then written in the order of the layout's
// schemas (cteTiposBasico_v4.00.xsd, the reform's DFeTiposBasicos_v1.00.xsd
// and the road modal's own schema for the rodo group inside infModal), so
// the table needs no order of its own, and the result is checked against
// the schemas before it is handed back.
#include "platform/fiscal/cte.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/fiscal/ordem_esquema.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace fiscal {

namespace {

// ---- the blocks of the TX2 and where their groups go

struct BlocoCTeTX2 {
    const char* nome;   // after "incluir"/"salvar", upper case
    const char* pai;    // the block whose last group holds this one's ("" the CT-e's infCte)
    const char* grupo;  // the new group's path below the parent's (last part new each time); nullptr: not in 4.00
};

const BlocoCTeTX2 kBlocosCTeTX2[] = {
    {"CTE", "", ""},
    {"INFNFE", "", "infCTeNorm/infDoc/infNFe"},
    {"INFNF", "", "infCTeNorm/infDoc/infNF"},
    {"INFOUTROS", "", "infCTeNorm/infDoc/infOutros"},
    {"COMP", "", "vPrest/Comp"},
    {"INFQ", "", "infCTeNorm/infCarga/infQ"},
    {"EMIDOCANT", "", "infCTeNorm/docAnt/emiDocAnt"},
    {"IDDOCANTELE", "EMIDOCANT", "idDocAnt/idDocAntEle"},
    {"INFCTEMULTIMODAL", "", "infCTeNorm/infServVinc/infCTeMultimodal"},
    {"INFCTECOMP", "", "infCteComp"},
    {"OBSCONT", "", "compl/ObsCont"},
    // Groups of the earlier layouts: the insurance went to the insurance
    // endorsement, vehicles and drivers to the MDF-e.
    {"SEG", "", nullptr},
    {"COMPCOMP", "INFCTECOMP", nullptr},
    {"VALEPED", "", nullptr},
    {"VEIC", "", nullptr},
    {"MOTO", "", nullptr},
};

// ---- the fields: block, name (upper case), path below the block's group
// ("@x" an attribute; "" a field of an earlier layout, read and not written)

struct CampoCTeTX2 {
    const char* bloco;
    const char* nome;
    const char* caminho;
};

#define CTE_ENDERECO(bloco, grupo, xLgr, nro, xCpl, xBairro, cMun, xMun, cep, uf)                        \
    {bloco, xLgr, grupo "/xLgr"}, {bloco, nro, grupo "/nro"}, {bloco, xCpl, grupo "/xCpl"},               \
        {bloco, xBairro, grupo "/xBairro"}, {bloco, cMun, grupo "/cMun"}, {bloco, xMun, grupo "/xMun"}, \
        {bloco, cep, grupo "/CEP"}, { bloco, uf, grupo "/UF" }

const CampoCTeTX2 kCamposCTeTX2[] = {
    // identification
    {"CTE", "VERSAO_2", "@versao"}, {"CTE", "ID_3", "@Id"}, {"CTE", "CUF_5", "ide/cUF"}, {"CTE", "CCT_6", "ide/cCT"},
    {"CTE", "CFOP_7", "ide/CFOP"}, {"CTE", "NATOP_8", "ide/natOp"}, {"CTE", "FORPAG_9", ""},
    {"CTE", "MOD_10", "ide/mod"}, {"CTE", "SERIE_11", "ide/serie"}, {"CTE", "NCT_12", "ide/nCT"},
    {"CTE", "DHEMI_13", "ide/dhEmi"}, {"CTE", "TPIMP_14", "ide/tpImp"}, {"CTE", "TPEMIS_15", "ide/tpEmis"},
    {"CTE", "CDV_16", "ide/cDV"}, {"CTE", "TPAMB_17", "ide/tpAmb"}, {"CTE", "TPCTE_18", "ide/tpCTe"},
    {"CTE", "CHCTE_1414", "infCteComp/chCTe"}, {"CTE", "PROCEMI_19", "ide/procEmi"},
    {"CTE", "VERPROC_20", "ide/verProc"}, {"CTE", "REFCTE_21", ""}, {"CTE", "CMUNENV_672", "ide/cMunEnv"},
    {"CTE", "XMUNENV_673", "ide/xMunEnv"}, {"CTE", "UFENV_674", "ide/UFEnv"}, {"CTE", "MODAL_25", "ide/modal"},
    {"CTE", "TPSERV_26", "ide/tpServ"}, {"CTE", "CMUNINI_27", "ide/cMunIni"}, {"CTE", "XMUNINI_28", "ide/xMunIni"},
    {"CTE", "UFINI_29", "ide/UFIni"}, {"CTE", "CMUNFIM_30", "ide/cMunFim"}, {"CTE", "XMUNFIM_31", "ide/xMunFim"},
    {"CTE", "UFFIM_32", "ide/UFFim"}, {"CTE", "RETIRA_33", "ide/retira"}, {"CTE", "INDIETOMA_1406", "ide/indIEToma"},
    {"CTE", "DHCONT_602", "ide/dhCont"}, {"CTE", "XJUST_603", "ide/xJust"},
    // the taker: one of the parties (toma3), or a fifth party (toma4)
    {"CTE", "TOMA_36", "ide/toma3/toma"}, {"CTE", "TOMA_38", "ide/toma4/toma"}, {"CTE", "CNPJ_39", "ide/toma4/CNPJ"},
    {"CTE", "CPF_40", "ide/toma4/CPF"}, {"CTE", "IE_41", "ide/toma4/IE"}, {"CTE", "XNOME_42", "ide/toma4/xNome"},
    {"CTE", "XFANT_43", "ide/toma4/xFant"}, {"CTE", "FONE_44", "ide/toma4/fone"},
    CTE_ENDERECO("CTE", "ide/toma4/enderToma", "XLGR_46", "NRO_47", "XCPL_48", "XBAIRRO_49", "CMUN_50", "XMUN_51",
                 "CEP_52", "UF_53"),
    {"CTE", "CPAIS_54", "ide/toma4/enderToma/cPais"}, {"CTE", "XPAIS_55", "ide/toma4/enderToma/xPais"},
    {"CTE", "EMAIL_601", "ide/toma4/email"}, {"CTE", "XOBS_87", "compl/xObs"},
    // issuer
    {"CTE", "CNPJ_95", "emit/CNPJ"}, {"CTE", "IE_96", "emit/IE"}, {"CTE", "XNOME_97", "emit/xNome"},
    {"CTE", "XFANT_98", "emit/xFant"},
    CTE_ENDERECO("CTE", "emit/enderEmit", "XLGR_100", "NRO_101", "XCPL_102", "XBAIRRO_103", "CMUN_104", "XMUN_105",
                 "CEP_106", "UF_107"),
    {"CTE", "FONE_110", "emit/enderEmit/fone"}, {"CTE", "CRT_1573", "emit/CRT"},
    // sender, dispatcher, receiver, recipient
    {"CTE", "CNPJ_112", "rem/CNPJ"}, {"CTE", "CPF_113", "rem/CPF"}, {"CTE", "IE_114", "rem/IE"},
    {"CTE", "XNOME_115", "rem/xNome"}, {"CTE", "XFANT_116", "rem/xFant"}, {"CTE", "FONE_117", "rem/fone"},
    CTE_ENDERECO("CTE", "rem/enderReme", "XLGR_119", "NRO_120", "XCPL_121", "XBAIRRO_122", "CMUN_123", "XMUN_124",
                 "CEP_125", "UF_126"),
    {"CTE", "CPAIS_127", "rem/enderReme/cPais"}, {"CTE", "XPAIS_128", "rem/enderReme/xPais"},
    {"CTE", "EMAIL_604", "rem/email"},
    {"CTE", "CNPJ_165", "exped/CNPJ"}, {"CTE", "CPF_166", "exped/CPF"}, {"CTE", "IE_167", "exped/IE"},
    {"CTE", "XNOME_168", "exped/xNome"}, {"CTE", "FONE_169", "exped/fone"},
    CTE_ENDERECO("CTE", "exped/enderExped", "XLGR_171", "NRO_172", "XCPL_173", "XBAIRRO_174", "CMUN_175", "XMUN_176",
                 "CEP_177", "UF_178"),
    {"CTE", "CPAIS_179", "exped/enderExped/cPais"}, {"CTE", "XPAIS_180", "exped/enderExped/xPais"},
    {"CTE", "CNPJ_182", "receb/CNPJ"}, {"CTE", "CPF_183", "receb/CPF"}, {"CTE", "IE_184", "receb/IE"},
    {"CTE", "XNOME_185", "receb/xNome"}, {"CTE", "FONE_186", "receb/fone"},
    CTE_ENDERECO("CTE", "receb/enderReceb", "XLGR_188", "NRO_189", "XCPL_190", "XBAIRRO_191", "CMUN_192", "XMUN_193",
                 "CEP_194", "UF_195"),
    {"CTE", "CPAIS_196", "receb/enderReceb/cPais"}, {"CTE", "XPAIS_197", "receb/enderReceb/xPais"},
    {"CTE", "CNPJ_199", "dest/CNPJ"}, {"CTE", "CPF_200", "dest/CPF"}, {"CTE", "IE_201", "dest/IE"},
    {"CTE", "XNOME_202", "dest/xNome"}, {"CTE", "FONE_203", "dest/fone"}, {"CTE", "ISUF_204", "dest/ISUF"},
    CTE_ENDERECO("CTE", "dest/enderDest", "XLGR_206", "NRO_207", "XCPL_208", "XBAIRRO_209", "CMUN_210", "XMUN_211",
                 "CEP_212", "UF_213"),
    {"CTE", "CPAIS_214", "dest/enderDest/cPais"}, {"CTE", "XPAIS_215", "dest/enderDest/xPais"},
    {"CTE", "EMAIL_608", "dest/email"},
    // the delivery place of the 2.00 layout
    {"CTE", "CNPJ_217", ""}, {"CTE", "XNOME_219", ""}, {"CTE", "XLGR_220", ""}, {"CTE", "NRO_221", ""},
    {"CTE", "XBAIRRO_223", ""}, {"CTE", "CMUN_224", ""}, {"CTE", "XMUN_225", ""}, {"CTE", "UF_226", ""},
    // service value and ICMS, one group by the CST
    {"CTE", "VTPREST_228", "vPrest/vTPrest"}, {"CTE", "VREC_229", "vPrest/vRec"},
    {"CTE", "CST_609", "imp/ICMS/ICMS00/CST"}, {"CTE", "VBC_610", "imp/ICMS/ICMS00/vBC"},
    {"CTE", "PICMS_611", "imp/ICMS/ICMS00/pICMS"}, {"CTE", "VICMS_612", "imp/ICMS/ICMS00/vICMS"},
    {"CTE", "CST_613", "imp/ICMS/ICMS20/CST"}, {"CTE", "PREDBC_614", "imp/ICMS/ICMS20/pRedBC"},
    {"CTE", "VBC_615", "imp/ICMS/ICMS20/vBC"}, {"CTE", "PICMS_616", "imp/ICMS/ICMS20/pICMS"},
    {"CTE", "VICMS_617", "imp/ICMS/ICMS20/vICMS"}, {"CTE", "VICMSDESON_522", "imp/ICMS/ICMS20/vICMSDeson"},
    {"CTE", "CBENEF_523", "imp/ICMS/ICMS20/cBenef"},
    {"CTE", "CST_618", "imp/ICMS/ICMS45/CST"}, {"CTE", "VICMSDESON_524", "imp/ICMS/ICMS45/vICMSDeson"},
    {"CTE", "CBENEF_525", "imp/ICMS/ICMS45/cBenef"},
    {"CTE", "CST_619", "imp/ICMS/ICMS60/CST"}, {"CTE", "VBCSTRET_620", "imp/ICMS/ICMS60/vBCSTRet"},
    {"CTE", "VICMSSTRET_621", "imp/ICMS/ICMS60/vICMSSTRet"}, {"CTE", "PICMSSTRET_622", "imp/ICMS/ICMS60/pICMSSTRet"},
    {"CTE", "VICMSDESON_526", "imp/ICMS/ICMS60/vICMSDeson"}, {"CTE", "CBENEF_527", "imp/ICMS/ICMS60/cBenef"},
    {"CTE", "CST_624", "imp/ICMS/ICMS90/CST"}, {"CTE", "PREDBC_625", "imp/ICMS/ICMS90/pRedBC"},
    {"CTE", "VBC_626", "imp/ICMS/ICMS90/vBC"}, {"CTE", "PICMS_627", "imp/ICMS/ICMS90/pICMS"},
    {"CTE", "VICMS_628", "imp/ICMS/ICMS90/vICMS"}, {"CTE", "VICMSDESON_528", "imp/ICMS/ICMS90/vICMSDeson"},
    {"CTE", "CBENEF_529", "imp/ICMS/ICMS90/cBenef"},
    {"CTE", "CST_630", "imp/ICMS/ICMSOutraUF/CST"}, {"CTE", "PREDBCOUTRAUF_631", "imp/ICMS/ICMSOutraUF/pRedBCOutraUF"},
    {"CTE", "VBCOUTRAUF_632", "imp/ICMS/ICMSOutraUF/vBCOutraUF"},
    {"CTE", "PICMSOUTRAUF_633", "imp/ICMS/ICMSOutraUF/pICMSOutraUF"},
    {"CTE", "VICMSOUTRAUF_634", "imp/ICMS/ICMSOutraUF/vICMSOutraUF"},
    {"CTE", "VICMSDESON_530", "imp/ICMS/ICMSOutraUF/vICMSDeson"}, {"CTE", "CBENEF_531", "imp/ICMS/ICMSOutraUF/cBenef"},
    {"CTE", "INDSN_635", "imp/ICMS/ICMSSN/indSN"}, {"CTE", "INFADFISCO_267", "imp/infAdFisco"},
    // IBS and CBS of the consumption-tax reform
    {"CTE", "CST_1580", "imp/IBSCBS/CST"}, {"CTE", "CCLASSTRIB_1581", "imp/IBSCBS/cClassTrib"},
    {"CTE", "VIBS_1628", "imp/IBSCBS/gIBSCBS/vIBS"}, {"CTE", "VBC_1582", "imp/IBSCBS/gIBSCBS/vBC"},
    {"CTE", "PIBSUF_1583", "imp/IBSCBS/gIBSCBS/gIBSUF/pIBSUF"}, {"CTE", "PDIF_1584", "imp/IBSCBS/gIBSCBS/gIBSUF/gDif/pDif"},
    {"CTE", "VDIF_1585", "imp/IBSCBS/gIBSCBS/gIBSUF/gDif/vDif"},
    {"CTE", "VDEVTRIB_1586", "imp/IBSCBS/gIBSCBS/gIBSUF/gDevTrib/vDevTrib"},
    {"CTE", "PREDALIQ_1587", "imp/IBSCBS/gIBSCBS/gIBSUF/gRed/pRedAliq"},
    {"CTE", "PALIQEFET_1588", "imp/IBSCBS/gIBSCBS/gIBSUF/gRed/pAliqEfet"},
    {"CTE", "VIBSUF_1589", "imp/IBSCBS/gIBSCBS/gIBSUF/vIBSUF"},
    {"CTE", "PIBSMUN_1590", "imp/IBSCBS/gIBSCBS/gIBSMun/pIBSMun"},
    {"CTE", "PDIF_1591", "imp/IBSCBS/gIBSCBS/gIBSMun/gDif/pDif"},
    {"CTE", "VDIF_1592", "imp/IBSCBS/gIBSCBS/gIBSMun/gDif/vDif"},
    {"CTE", "VDEVTRIB_1593", "imp/IBSCBS/gIBSCBS/gIBSMun/gDevTrib/vDevTrib"},
    {"CTE", "PREDALIQ_1594", "imp/IBSCBS/gIBSCBS/gIBSMun/gRed/pRedAliq"},
    {"CTE", "PALIQEFET_1595", "imp/IBSCBS/gIBSCBS/gIBSMun/gRed/pAliqEfet"},
    {"CTE", "VIBSMUN_1596", "imp/IBSCBS/gIBSCBS/gIBSMun/vIBSMun"},
    {"CTE", "PCBS_1597", "imp/IBSCBS/gIBSCBS/gCBS/pCBS"}, {"CTE", "PDIF_1598", "imp/IBSCBS/gIBSCBS/gCBS/gDif/pDif"},
    {"CTE", "VDIF_1599", "imp/IBSCBS/gIBSCBS/gCBS/gDif/vDif"},
    {"CTE", "VDEVTRIB_1600", "imp/IBSCBS/gIBSCBS/gCBS/gDevTrib/vDevTrib"},
    {"CTE", "PREDALIQ_1601", "imp/IBSCBS/gIBSCBS/gCBS/gRed/pRedAliq"},
    {"CTE", "PALIQEFET_1602", "imp/IBSCBS/gIBSCBS/gCBS/gRed/pAliqEfet"},
    {"CTE", "VCBS_1603", "imp/IBSCBS/gIBSCBS/gCBS/vCBS"},
    {"CTE", "CSTREG_1604", "imp/IBSCBS/gIBSCBS/gTribRegular/CSTReg"},
    {"CTE", "CCLASSTRIBREG_1605", "imp/IBSCBS/gIBSCBS/gTribRegular/cClassTribReg"},
    {"CTE", "PALIQEFETREGIBSUF_1606", "imp/IBSCBS/gIBSCBS/gTribRegular/pAliqEfetRegIBSUF"},
    {"CTE", "VTRIBREGIBSUF_1607", "imp/IBSCBS/gIBSCBS/gTribRegular/vTribRegIBSUF"},
    {"CTE", "PALIQEFETREGIBSMUN_1608", "imp/IBSCBS/gIBSCBS/gTribRegular/pAliqEfetRegIBSMun"},
    {"CTE", "VTRIBREGIBSMUN_1609", "imp/IBSCBS/gIBSCBS/gTribRegular/vTribRegIBSMun"},
    {"CTE", "PALIQEFETREGCBS_1610", "imp/IBSCBS/gIBSCBS/gTribRegular/pAliqEfetRegCBS"},
    {"CTE", "VTRIBREGCBS_1611", "imp/IBSCBS/gIBSCBS/gTribRegular/vTribRegCBS"},
    // presumed credits: no group of the CT-e's layout takes them
    {"CTE", "CCREDPRES_1612", ""}, {"CTE", "PCREDPRES_1613", ""}, {"CTE", "VCREDPRES_1614", ""},
    {"CTE", "VCREDPRESCONDSUS_1615", ""}, {"CTE", "CCREDPRES_1616", ""}, {"CTE", "PCREDPRES_1617", ""},
    {"CTE", "VCREDPRES_1618", ""}, {"CTE", "VCREDPRESCONDSUS_1619", ""},
    {"CTE", "PALIQIBSUF_1622", "imp/IBSCBS/gIBSCBS/gTribCompraGov/pAliqIBSUF"},
    {"CTE", "VTRIBIBSUF_1623", "imp/IBSCBS/gIBSCBS/gTribCompraGov/vTribIBSUF"},
    {"CTE", "PALIQIBSMUN_1624", "imp/IBSCBS/gIBSCBS/gTribCompraGov/pAliqIBSMun"},
    {"CTE", "VTRIBIBSMUN_1625", "imp/IBSCBS/gIBSCBS/gTribCompraGov/vTribIBSMun"},
    {"CTE", "PALIQCBS_1626", "imp/IBSCBS/gIBSCBS/gTribCompraGov/pAliqCBS"},
    {"CTE", "VTRIBCBS_1627", "imp/IBSCBS/gIBSCBS/gTribCompraGov/vTribCBS"},
    {"CTE", "VTOTDFE_1621", "imp/vTotDFe"},
    // cargo, modal, billing, substitution
    {"CTE", "VCARGA_671", "infCTeNorm/infCarga/vCarga"}, {"CTE", "PROPRED_271", "infCTeNorm/infCarga/proPred"},
    {"CTE", "VERSAOMODAL_636", "infCTeNorm/infModal/@versaoModal"},
    {"CTE", "NFAT_637", "infCTeNorm/cobr/fat/nFat"}, {"CTE", "VORIG_638", "infCTeNorm/cobr/fat/vOrig"},
    {"CTE", "VDESC_639", "infCTeNorm/cobr/fat/vDesc"}, {"CTE", "VLIQ_640", "infCTeNorm/cobr/fat/vLiq"},
    {"CTE", "CHCTE_452", "infCTeNorm/infCteSub/chCte"},
    {"CTE", "INDALTERATOMA_1412", "infCTeNorm/infCteSub/indAlteraToma"},
    {"CTE", "REFNFE_454", ""}, {"CTE", "REFCTE_463", ""}, {"CTE", "CNPJ_456", ""}, {"CTE", "MOD_457", ""},
    {"CTE", "SERIE_458", ""}, {"CTE", "NRO_460", ""}, {"CTE", "VALOR_461", ""}, {"CTE", "DEMI_462", ""},
    {"CTE", "REFCTEANU_465", ""}, {"CTE", "CHCTE_509", ""}, {"CTE", "DEMI_510", ""},
    {"CTE", "RNTRC_305", "infCTeNorm/infModal/rodo/RNTRC"}, {"CTE", "DPREV_306", ""}, {"CTE", "LOTA_307", ""},
    {"CTE", "CIOT_1001", ""}, {"CTE", "XNOME_354", ""}, {"CTE", "CPF_355", ""}, {"CTE", "CHAVE_467", ""},
    // the interstate difference of the destination state
    {"CTE", "VBCUFFIM_676", "imp/ICMSUFFim/vBCUFFim"}, {"CTE", "PICMSUFFIM_677", "imp/ICMSUFFim/pICMSUFFim"},
    {"CTE", "PICMSINTER_678", "imp/ICMSUFFim/pICMSInter"}, {"CTE", "PICMSINTERPART_679", ""},
    {"CTE", "VICMSUFFIM_680", "imp/ICMSUFFim/vICMSUFFim"}, {"CTE", "VICMSUFINI_681", "imp/ICMSUFFim/vICMSUFIni"},
    {"CTE", "PFCPUFFIM_682", "imp/ICMSUFFim/pFCPUFFim"}, {"CTE", "VFCPUFFIM_683", "imp/ICMSUFFim/vFCPUFFim"},
    // technical responsible
    {"CTE", "CNPJ_471", "infRespTec/CNPJ"}, {"CTE", "XCONTATO_472", "infRespTec/xContato"},
    {"CTE", "EMAIL_473", "infRespTec/email"}, {"CTE", "FONE_474", "infRespTec/fone"},
    {"CTE", "IDCSRT_475", "infRespTec/idCSRT"}, {"CTE", "HASHCSRT_476", "infRespTec/hashCSRT"},

    // transported documents: the NF-e by its key, a paper invoice by its data
    {"INFNFE", "CHAVE_156", "chave"}, {"INFNFE", "PIN_157", "PIN"},
    {"INFNF", "MOD_605", "mod"}, {"INFNF", "SERIE_132", "serie"}, {"INFNF", "NDOC_133", "nDoc"},
    {"INFNF", "DEMI_134", "dEmi"}, {"INFNF", "VBC_135", "vBC"}, {"INFNF", "VICMS_136", "vICMS"},
    {"INFNF", "VBCST_137", "vBCST"}, {"INFNF", "VST_138", "vST"}, {"INFNF", "VPROD_139", "vProd"},
    {"INFNF", "VNF_140", "vNF"}, {"INFNF", "NCFOP_141", "nCFOP"}, {"INFNF", "PIN_157", "PIN"},
    {"INFOUTROS", "TPDOC_159", "tpDoc"}, {"INFOUTROS", "DESCOUTROS_160", "descOutros"},
    {"INFOUTROS", "NDOC_161", "nDoc"}, {"INFOUTROS", "DEMI_162", "dEmi"}, {"INFOUTROS", "VDOCFISC_163", "vDocFisc"},
    {"INFOUTROS", "DPREV_801", "dPrev"},
    {"COMP", "XNOME_231", "xNome"}, {"COMP", "VCOMP_232", "vComp"},
    {"INFQ", "CUNID_274", "cUnid"}, {"INFQ", "TPMED_275", "tpMed"}, {"INFQ", "QCARGA_276", "qCarga"},
    {"EMIDOCANT", "CNPJ_284", "CNPJ"}, {"EMIDOCANT", "IE_286", "IE"}, {"EMIDOCANT", "UF_287", "UF"},
    {"EMIDOCANT", "XNOME_288", "xNome"},
    {"IDDOCANTELE", "CHCTE_1410", "chCTe"},
    {"INFCTEMULTIMODAL", "CHCTEMULTIMODAL_1415", "chCTeMultimodal"},
    {"INFCTECOMP", "CHAVE_467", "chCTe"}, {"INFCTECOMP", "CHCTE_1414", "chCTe"},
    {"OBSCONT", "XCAMPO_89", "@xCampo"}, {"OBSCONT", "XTEXTO_90", "xTexto"},
};

// The fields of a block that are read and written nowhere: the remaining
// columns of the statements that feed it (a paper invoice's pickup place,
// the vehicle or driver of an observation row).
const char* const kIgnoradosCTeTX2[][2] = {
    {"INFNFE", "*"}, {"INFNF", "*"}, {"OBSCONT", "*"},
};

const char* const kDiretivasCTeTX2[] = {"FORMATO", "EMAILDESTINATARIO", "IDLOTE", "VERSAO"};

const BlocoCTeTX2* ProcuraBlocoCTe(const std::string& nome) {
    for (const BlocoCTeTX2& b : kBlocosCTeTX2)
        if (nome == b.nome) return &b;
    return nullptr;
}

// The field's path, "" for one read and not written, nullptr for an unknown one.
const char* ProcuraCampoCTe(const std::string& bloco, const std::string& nome) {
    for (const CampoCTeTX2& c : kCamposCTeTX2)
        if (bloco == c.bloco && nome == c.nome) return c.caminho;
    for (const auto& i : kIgnoradosCTeTX2)
        if (bloco == i[0]) return "";
    return nullptr;
}

std::vector<std::string> PartesCaminhoCTe(const std::string& caminho) {
    std::vector<std::string> r;
    size_t inicio = 0;
    while (inicio < caminho.size()) {
        size_t barra = caminho.find('/', inicio);
        if (barra == std::string::npos) barra = caminho.size();
        r.push_back(caminho.substr(inicio, barra - inicio));
        inicio = barra + 1;
    }
    return r;
}

class LeitorCTeTX2 {
public:
    NoTX2 infCte;
    // element local name (and "name=value") -> the field names that wrote one
    std::map<std::string, std::string> campos;
    bool cabecalho = false;

    LeitorCTeTX2() { infCte.nome = "infCte"; }

    void Linha(const std::string& bruta, int numero) {
        const std::string linha = rtl::Trim(bruta);
        if (linha.empty()) return;
        numero_ = numero;
        const std::string maiuscula = rtl::UpperCase(linha);
        const auto igual = linha.find('=');
        if (igual == std::string::npos) {
            if (rtl::StartsText("INCLUIR", maiuscula)) return Abre(maiuscula.substr(7));
            if (rtl::StartsText("SALVAR", maiuscula)) return Fecha(maiuscula.substr(6));
            Falha("linha sem \"=\": " + linha);
        }
        Campo(rtl::Trim(linha.substr(0, igual)), linha.substr(igual + 1));
    }

    void Fim() {
        if (!pilha_.empty()) Falha("o bloco " + pilha_.back() + " não foi fechado");
        if (!cabecalho) Falha("o CT-e não tem o bloco \"incluirCTe\"");
    }

    [[noreturn]] void Falha(const std::string& motivo) const {
        throw EFiscalError("TX2 do CT-e inválido na linha " + std::to_string(numero_) + ": " + motivo);
    }

private:
    void Abre(const std::string& nome) {
        const BlocoCTeTX2* b = ProcuraBlocoCTe(nome);
        if (!b) Falha("bloco desconhecido \"" + nome + "\"");
        const bool cab = nome == "CTE";
        if (cab && (cabecalho || !pilha_.empty())) Falha("\"incluirCTe\" fora de lugar");
        if (!cab && !cabecalho) Falha("bloco " + nome + " antes do cabeçalho");
        if (!cab && !pilha_.empty() && pilha_.back() != b->pai) Falha("bloco " + nome + " dentro de " + pilha_.back());
        NoTX2* no = &infCte;
        if (*b->pai) {
            auto i = ultimo_.find(b->pai);
            if (i == ultimo_.end() || !i->second) Falha("bloco " + nome + " sem o bloco " + b->pai + " que o contém");
            no = i->second;
        }
        if (!b->grupo) {
            no = nullptr;
        } else {
            const std::vector<std::string> partes = PartesCaminhoCTe(b->grupo);
            for (size_t k = 0; k < partes.size(); ++k) {
                NoTX2* f = k + 1 < partes.size() ? no->Filho(partes[k]) : nullptr;
                no = f ? f : no->Novo(partes[k]);
            }
        }
        ultimo_[nome] = no;
        pilha_.push_back(nome);
        if (cab) cabecalho = true;
    }
    void Fecha(const std::string& nome) {
        if (pilha_.empty() || pilha_.back() != nome) Falha("fechamento do bloco " + nome + " fora de lugar");
        pilha_.pop_back();
    }
    void Campo(const std::string& nome, const std::string& valor) {
        const std::string chave = rtl::UpperCase(nome);
        for (const char* d : kDiretivasCTeTX2)
            if (chave == d) return;
        if (pilha_.empty()) Falha("campo " + nome + " fora de um bloco");
        const std::string& bloco = pilha_.back();
        NoTX2* no = ultimo_[bloco];
        const char* caminho = ProcuraCampoCTe(bloco, chave);
        if (!caminho && !no) return;  // a block of an earlier layout: all its fields go unwritten
        if (!caminho) Falha("campo desconhecido " + nome + " no bloco " + bloco);
        if (!*caminho || !no) return;
        const std::vector<std::string> partes = PartesCaminhoCTe(caminho);
        for (size_t k = 0; k + 1 < partes.size(); ++k) {
            NoTX2* f = no->Filho(partes[k]);
            no = f ? f : no->Novo(partes[k]);
        }
        const std::string& folha = partes.back();
        if (folha[0] == '@') {
            no->atributos.emplace_back(folha.substr(1), valor);
            return;
        }
        NoTX2* f = no->Filho(folha);
        if (f && !f->texto.empty()) Falha("campo " + nome + " repetido");
        if (!f) f = no->Novo(folha);
        f->texto = valor;
        f->campo = nome;
        for (const std::string& chaveCampo : {folha, folha + "=" + valor}) {
            std::string& quem = campos[chaveCampo];
            if (quem.find(nome) == std::string::npos) quem += (quem.empty() ? "" : ", ") + nome;
        }
    }

    std::vector<std::string> pilha_;
    std::map<std::string, NoTX2*> ultimo_;
    int numero_ = 0;
};

// The simplified regime's group carries the fixed CST "90" of the layout.
void CompletaSimplesNacional(NoTX2& infCte) {
    NoTX2* imp = infCte.Filho("imp");
    NoTX2* icms = imp ? imp->Filho("ICMS") : nullptr;
    NoTX2* sn = icms ? icms->Filho("ICMSSN") : nullptr;
    if (sn && !sn->Filho("CST")) sn->Novo("CST")->texto = "90";
}

const xml::Namespaces kNsCTe{{"c", xml::kCTeNamespace}};

}  // namespace

std::vector<xml::SchemaError> ErrosEsquemaCTe(const TspdCTe& cte, const xml::Document& doc) {
    std::vector<xml::SchemaError> erros;
    for (const xml::SchemaError& e : ErrosEsquema(cte, doc, "cte_v4.00.xsd"))
        if (!SoFaltaAssinatura(e)) erros.push_back(e);
    const xml::Node rodo = doc.SelectFirst("//c:infModal/c:rodo", kNsCTe);
    if (rodo) {
        // The modal on its own, with the namespace its ancestor declared.
        std::string texto = rodo.ToString();
        if (!rtl::StartsText("<rodo xmlns=", texto))
            texto.insert(5, std::string(" xmlns=\"") + xml::kCTeNamespace + "\"");
        const xml::Document so = xml::Document::Parse(texto);
        for (const xml::SchemaError& e : ErrosEsquema(cte, so, "cteModalRodoviario_v4.00.xsd")) erros.push_back(e);
    }
    return erros;
}

std::string GerarXMLporTX2(const TspdCTe& cte, const std::string& aTx2) {
    LeitorCTeTX2 leitor;
    int numero = 0;
    size_t inicio = 0;
    while (inicio <= aTx2.size()) {
        size_t fim = aTx2.find('\n', inicio);
        if (fim == std::string::npos) fim = aTx2.size();
        std::string linha = aTx2.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        leitor.Linha(linha, ++numero);
        inicio = fim + 1;
    }
    leitor.Fim();
    CompletaSimplesNacional(leitor.infCte);

    const std::filesystem::path arquivo = LocalizaEsquema(cte, "cte_v4.00.xsd");
    const auto ordem = LeOrdemEsquema(arquivo.parent_path(), {"cteTiposBasico_v4.00.xsd", "tiposGeralCTe_v4.00.xsd",
                                                              "DFeTiposBasicos_v1.00.xsd", "cteModalRodoviario_v4.00.xsd"});
    xml::Document doc = xml::Document::Create("CTe", xml::kCTeNamespace);
    xml::Node tipoInf;
    for (xml::Node d : ordem->Filhos(ordem->Tipo("TCTe")))
        if (NomeDeclaracao(d) == "infCte") tipoInf = ordem->TipoDe(d);
    EscreveNaOrdem(*ordem, tipoInf, leitor.infCte, doc.Root().AddChild("infCte"));
    // Written and read again, so that the check sees the document as sent.
    const std::string texto = doc.ToString(xml::Encoding::Utf8, false, true);
    const xml::Document lido = xml::Document::Parse(texto);
    const std::vector<xml::SchemaError> erros = ErrosEsquemaCTe(cte, lido);
    if (!erros.empty()) {
        std::string cabecalho = "TX2 do CT-e recusado pelo esquema";
        const std::string id = lido.Root().Child("infCte").Attribute("Id");
        if (!id.empty()) cabecalho += ", " + id;
        RecusaEsquema(cte, cabecalho + ":", erros, &leitor.campos);
    }
    return texto;
}

}  // namespace fiscal
