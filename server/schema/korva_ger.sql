-- Schema KORVA_GER: management accounting. Tables in name order.

-- Budget commitments an expense is charged to.
CREATE TABLE KORVA_GER.EMPENHO (
  CODIGO_EMPENHO  NUMBER(10) NOT NULL,
  DESCRICAO       VARCHAR2(100),
  CONSTRAINT PK_EMPENHO PRIMARY KEY (CODIGO_EMPENHO)
);

-- Cost objects (cost centres) an expense is charged to.
CREATE TABLE KORVA_GER.OBJETO_CUSTO (
  CODIGO_OBJETO_CUSTO  NUMBER(10) NOT NULL,
  DESCRICAO            VARCHAR2(100),
  CONSTRAINT PK_OBJETO_CUSTO PRIMARY KEY (CODIGO_OBJETO_CUSTO)
);
