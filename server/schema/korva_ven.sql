-- Schema KORVA_VEN: products and sales. Tables in name order.

-- Persons and companies the application deals with; ATIVA 1 = active.
CREATE TABLE KORVA_VEN.ENTIDADE (
  ID_ENTIDADE  NUMBER(12) NOT NULL,
  ATIVA        NUMBER(1),
  NOME         VARCHAR2(100),
  BAIRRO           VARCHAR2(60),
  CEP              VARCHAR2(9),
  CIDADE           VARCHAR2(60),
  CODIGO_ENTIDADE  NUMBER(10),
  CPF_CNPJ         VARCHAR2(18),
  ENDERECO         VARCHAR2(100),
  FONE             VARCHAR2(20),
  NUMERO           VARCHAR2(10),
  REGIME_ESPECIAL  NUMBER(1),
  RG_INSCRICAO     VARCHAR2(20),
  TIPO_ENTIDADE    CHAR(1),
  UF               CHAR(2),
  CONSTRAINT PK_ENTIDADE PRIMARY KEY (ID_ENTIDADE)
);

-- Sales parameters of each company: the numbering of its own invoices
-- (species, series, whether the series' numbering is controlled) and the
-- invoice print options.
CREATE TABLE KORVA_VEN.PARAMETROS (
  CODIGO_EMPRESA           NUMBER(4) NOT NULL,
  CONTROLA_NUMERACAO_NOTA  NUMBER(1) DEFAULT 0,
  ESPECIE                  VARCHAR2(5),
  IMPRIME_TIPO_NOTA        NUMBER(1),
  SERIE                    VARCHAR2(3),
  CONSTRAINT PK_PARAMETROS_VEN PRIMARY KEY (CODIGO_EMPRESA)
);

CREATE TABLE KORVA_VEN.PRODUTO (
  SEQUENCIAL_PRODUTO       NUMBER(12) NOT NULL,
  CODIGO_MATERIAL          NUMBER(10),
  CODIGO_PRODUTO_ANP       NUMBER(10),
  CODIGO_UNIDADE_MEDIDA    VARCHAR2(6),
  ID_CLASSIFICACAO_FISCAL  NUMBER(10),
  INDICE_MISTURA           NUMBER(9,4),
  CONSTRAINT PK_PRODUTO PRIMARY KEY (SEQUENCIAL_PRODUTO)
);

-- Carriers, with the plate of the vehicle they usually send and, for a
-- carrier that issues its own CT-e and MDF-e, its certificate and settings files.
CREATE TABLE KORVA_VEN.TRANSPORTADORA (
  SEQUENCIAL_TRANSPORTADORA  NUMBER(10) NOT NULL,
  BAIRRO                     VARCHAR2(60),
  CAMINHO_CERTIFICADO        VARCHAR2(255),
  CAMINHO_INI_CTE            VARCHAR2(255),
  CAMINHO_INI_MDFE           VARCHAR2(255),
  CGC                        VARCHAR2(18),
  CIDADE                     VARCHAR2(60),
  ENDERECO                   VARCHAR2(100),
  INSCRICAO_ESTADUAL         VARCHAR2(20),
  NUMERO                     VARCHAR2(10),
  PLACA                      VARCHAR2(8),
  RAZAO_SOCIAL               VARCHAR2(100),
  SENHA_CERTIFICADO          VARCHAR2(100),
  UF                         CHAR(2),
  CONSTRAINT PK_TRANSPORTADORA PRIMARY KEY (SEQUENCIAL_TRANSPORTADORA)
);
