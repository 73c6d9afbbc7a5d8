// Runs one SQL statement with DuckDB's Node.js package and prints each row of its result, the
// values separated by tabs, for the tests that read a collection the way a user's engine would.
// Usage: node duckdb_query.cjs DUCKDB_FOLDER STATEMENT (DUCKDB_FOLDER holds node_modules/@duckdb)
'use strict';
const path = require('path');
const { DuckDBInstance } = require(path.join(process.argv[2], 'node_modules', '@duckdb', 'node-api'));

(async () => {
  const instance = await DuckDBInstance.create(':memory:');
  const connection = await instance.connect();
  const result = await connection.runAndReadAll(process.argv[3]);
  for (const row of result.getRows()) console.log(row.map(String).join('\t'));
})().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
