#!/usr/bin/env node
var x = require("m"); module.exports = { a: [1, 2, 3].map(function (n) { return n * 2; }) };
