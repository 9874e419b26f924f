-- Schema KORVA_VEN: products and sales. Tables in name order.

-- Return bulletins of sales orders; an incoming invoice of the return
-- closes its bulletin (SITUACAO 'I') when the invoice is closed.
CREATE TABLE KORVA_VEN.BOLETIM_OCORRENCIA_DEV (
  ID_BOLETIM_OCORRENCIA_DEV  NUMBER(12) NOT NULL,
  OPERACAO                   CHAR(1),
  SEQUENCIAL_PEDIDO          NUMBER(12),
  SITUACAO                   CHAR(1) DEFAULT 'A',
  CONSTRAINT PK_BOLETIM_OCORRENCIA_DEV PRIMARY KEY (ID_BOLETIM_OCORRENCIA_DEV)
);

-- Customer returns; the incoming invoice of a return belongs to the return screen.
CREATE TABLE KORVA_VEN.DEVOLUCAO_CLIENTE (
  ID_DEVOLUCAO_CLIENTE     NUMBER(12) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA  NUMBER(12),
  CONSTRAINT PK_DEVOLUCAO_CLIENTE PRIMARY KEY (ID_DEVOLUCAO_CLIENTE)
);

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
  E_MAIL           VARCHAR2(100),
  ENDERECO         VARCHAR2(100),
  FONE             VARCHAR2(20),
  NUMERO           VARCHAR2(10),
  REGIME_ESPECIAL  NUMBER(1),
  RG_INSCRICAO     VARCHAR2(20),
  TIPO_ENTIDADE    CHAR(1),
  UF               CHAR(2),
  SIMPLES_NACIONAL  NUMBER(1),
  CONSTRAINT PK_ENTIDADE PRIMARY KEY (ID_ENTIDADE)
);

-- The e-mail addresses of an entity by kind (TIPO_MAIL: FI financial, FA
-- billing, CO commercial, EX export, PE personal, CP purchasing, others file
-- transfer; none counts as PE).
CREATE TABLE KORVA_VEN.ENTIDADE_EMAIL (
  ID_ENTIDADE_EMAIL  NUMBER(12) NOT NULL,
  EMAIL              VARCHAR2(200),
  ID_ENTIDADE        NUMBER(12) NOT NULL,
  TIPO_MAIL          VARCHAR2(2),
  CONSTRAINT PK_ENTIDADE_EMAIL PRIMARY KEY (ID_ENTIDADE_EMAIL)
);

-- CT-e of the Multi-CTe integration, with their XML; CTE_FINALIZADO 1 once
-- the sales side has finished the row.
CREATE TABLE KORVA_VEN.ITEM_MULTICTE (
  ID_ITEM_MULTICTE            NUMBER(12) NOT NULL,
  CTE_CHAVE_ACESSO            VARCHAR2(44),
  CTE_DATA_EMISSAO            DATE,
  CTE_FINALIZADO              NUMBER(1) DEFAULT 0,
  CTE_LOG_ERROS               VARCHAR2(4000),
  CTE_NUMERO                  NUMBER(10),
  CTE_PDF                     BLOB,
  CTE_SERIE                   VARCHAR2(3),
  CTE_SITUACAO                CHAR(1),
  CTE_XML                     CLOB,
  INTEGRADO                   NUMBER(1),
  PROTOCOLO_INTEGRACAO        NUMBER(12),
  PROTOCOLO_INTEGRACAO_CARGA  NUMBER(12),
  SEQUENCIAL_PEDIDO           NUMBER(12),
  SEQUENCIAL_ROMANEIO         NUMBER(12),
  TOKEN_NF                    VARCHAR2(100),
  CONSTRAINT PK_ITEM_MULTICTE PRIMARY KEY (ID_ITEM_MULTICTE)
);

-- Complementary CT-e of the Multi-CTe integration.
CREATE TABLE KORVA_VEN.MULTICTE_COMPLEMENTAR (
  ID_MULTICTE_COMPLEMENTAR  NUMBER(12) NOT NULL,
  CTE_CHAVE_ACESSO          VARCHAR2(44),
  CTE_DATA_EMISSAO          DATE,
  CTE_FINALIZADO            NUMBER(1) DEFAULT 0,
  CTE_LOG_ERROS             VARCHAR2(4000),
  CTE_NUMERO                NUMBER(10),
  CTE_SERIE                 VARCHAR2(3),
  CTE_SITUACAO              CHAR(1),
  CTE_XML                   CLOB,
  INTEGRADO                 NUMBER(1),
  PROTOCOLO_INTEGRACAO      NUMBER(12),
  CONSTRAINT PK_MULTICTE_COMPLEMENTAR PRIMARY KEY (ID_MULTICTE_COMPLEMENTAR)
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
  ATIVAR_INTEGRACAO_MULTI_CTE  NUMBER(1),
  FLUXO_ENTRADA                VARCHAR2(2),
  IDENTIFICACAO_AMBIENTE_NFE   NUMBER(1),
  TIPO_EMISSOR                 NUMBER(2),
  UTILIZA_NFE                  NUMBER(1),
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

-- Rural properties of the entities, with the city they lie in.
CREATE OR REPLACE VIEW KORVA_VEN.V_PROPRIEDADE_RURAL AS
  SELECT P.ID_PROPRIEDADE_RURAL, P.DESCRICAO, P.ID_ENTIDADE, P.ID_CIDADE
    FROM KORVA_PEC.PROPRIEDADE_RURAL P;

CREATE SEQUENCE KORVA_VEN.SQ_ENTIDADE_EMAIL START WITH 1 INCREMENT BY 1 NOCACHE;
