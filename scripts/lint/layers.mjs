// The web client's layer rule, as an ESLint plugin.
// - web/core knows no area: no import of an area's file, and no use of a name
//   an area hands to the framework's auto-imports;
// - an area imports core through the #core alias, never by a relative path
//   out of its folder;
// - an area reaches another area only through that area's public entry
//   (#<area>, i.e. web/<area>/index.ts);
// - only web/core/api talks HTTP to the backend: no $fetch, fetch or useFetch
//   elsewhere, and no `new WebSocket` (sockets are made by its createSocket);
// - only endSession (web/core/utils/session/) clears the auth store, so no
//   sign-out forgets an account store;
// - the access token is read only by the auth store and the request client
//   (web/core/api/); whether one is held is the store's `signedIn`;
// - one reply shape: the result of an HTTP request is the request client's
//   ApiResult or one of its views, all declared in web/core/api/.
import { readdirSync, readFileSync, existsSync } from 'node:fs'
import { dirname, join, relative, resolve, sep } from 'node:path'
import { fileURLToPath } from 'node:url'

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..')
export const WEB = join(ROOT, 'web')
export const AREAS = ['games', 'account', 'social', 'public', 'admin']
const LAYERS = new Set(['core', ...AREAS])

// The layer a path under web/ belongs to ('core', an area), else null.
function layerOf(path) {
  const rel = relative(WEB, path)
  if (rel.startsWith('..')) return null
  const first = rel.split(sep)[0]
  return LAYERS.has(first) ? first : null
}

function target(source, file) {
  if (source === '#core' || source.startsWith('#core/')) return { layer: 'core', alias: true, path: join(WEB, 'core', source.slice(6)) }
  const area = AREAS.find(a => source === `#${a}` || source.startsWith(`#${a}/`))
  if (area) return { layer: area, alias: true, path: join(WEB, area, source.slice(area.length + 1)), entry: source === `#${area}` }
  if (!source.startsWith('.')) return null
  const path = resolve(dirname(file), source)
  return { layer: layerOf(path), alias: false, path }
}

const importRule = {
  meta: {
    type: 'problem',
    messages: {
      coreToArea: 'web/core knows no area: "{{source}}" belongs to web/{{area}}. Let the area fill a registry of core instead.',
      relativeCore: 'Import core through the alias (#core/...), not by a relative path out of web/{{layer}}.',
      otherArea: 'web/{{layer}} reaches web/{{area}} only through its public entry (#{{area}}).',
    },
    schema: [],
  },
  create(context) {
    const file = context.filename
    const own = layerOf(file)
    if (!own) return {}
    function check(node, source) {
      if (typeof source !== 'string') return
      const to = target(source, file)
      if (!to || !to.layer || to.layer === own) return
      if (own === 'core') return context.report({ node, messageId: 'coreToArea', data: { source, area: to.layer } })
      if (to.layer === 'core') {
        if (!to.alias) context.report({ node, messageId: 'relativeCore', data: { layer: own } })
        return
      }
      if (!to.entry) context.report({ node, messageId: 'otherArea', data: { layer: own, area: to.layer } })
    }
    return {
      ImportDeclaration: node => check(node.source, node.source.value),
      ExportNamedDeclaration: node => node.source && check(node.source, node.source.value),
      ExportAllDeclaration: node => check(node.source, node.source.value),
      ImportExpression: node => node.source.type === 'Literal' && check(node.source, node.source.value),
    }
  },
}

// The names an area's composables, stores and utils export: the framework
// makes them global, so core could use them without an import line.
export function areaAutoImports() {
  const names = new Map()
  for (const area of AREAS) {
    for (const dir of ['composables', 'stores', 'utils']) {
      const folder = join(WEB, area, dir)
      if (!existsSync(folder)) continue
      for (const name of readdirSync(folder)) {
        if (!/\.(ts|js|mjs)$/.test(name) || /\.test\./.test(name)) continue
        const text = readFileSync(join(folder, name), 'utf8')
        for (const m of text.matchAll(/export\s+(?:async\s+)?(?:const|let|function|class)\s+([A-Za-z_$][\w$]*)/g)) names.set(m[1], area)
        for (const m of text.matchAll(/export\s*\{([^}]*)\}(?!\s*from)/g)) {
          for (const part of m[1].split(',')) {
            const exported = part.trim().split(/\s+as\s+/).pop()?.replace(/^type\s+/, '')
            if (exported && /^[A-Za-z_$][\w$]*$/.test(exported) && !part.trim().startsWith('type ')) names.set(exported, area)
          }
        }
      }
    }
  }
  return names
}

// The global a callee names: fetch, window.fetch, globalThis.WebSocket …, else null.
function globalName(callee) {
  if (callee.type === 'Identifier') return callee.name
  return callee.type === 'MemberExpression' && !callee.computed && callee.object.type === 'Identifier'
    && ['window', 'globalThis', 'self'].includes(callee.object.name) && callee.property.type === 'Identifier'
    ? callee.property.name
    : null
}

const requestRule = {
  meta: {
    type: 'problem',
    messages: {
      request: '{{what}} outside web/core/api: write the endpoint in <area>/api/ on the request client (#core/api).',
      socket: '{{what}} outside web/core/api: open the socket with createSocket (#core/api), which holds the reconnect policy.',
    },
    schema: [],
  },
  create(context) {
    const rel = relative(WEB, context.filename).split(sep).join('/')
    if (rel.startsWith('..') || rel.startsWith('core/api/')) return {}
    const sockets = {
      NewExpression(node) {
        const name = globalName(node.callee)
        if (name === 'WebSocket') context.report({ node, messageId: 'socket', data: { what: 'new WebSocket()' } })
      },
    }
    if (rel.startsWith('core/testing/') || rel.startsWith('server/')) return sockets
    return {
      ...sockets,
      CallExpression(node) {
        const name = globalName(node.callee)
        if (name && ['$fetch', 'fetch', 'useFetch', 'useLazyFetch'].includes(name)) context.report({ node, messageId: 'request', data: { what: `${name}()` } })
      },
      MemberExpression(node) {
        if (node.object.type === 'Identifier' && node.object.name === '$fetch') context.report({ node, messageId: 'request', data: { what: '$fetch' } })
      },
      Literal(node) {
        if (typeof node.value === 'string' && /^Authorization$|^Bearer /.test(node.value)) context.report({ node, messageId: 'request', data: { what: 'An Authorization header' } })
      },
      Property(node) {
        if (!node.computed && node.key.type === 'Identifier' && node.key.name === 'Authorization') context.report({ node, messageId: 'request', data: { what: 'An Authorization header' } })
      },
      TemplateElement(node) {
        if (/^Bearer /.test(node.value.cooked ?? '')) context.report({ node, messageId: 'request', data: { what: 'An Authorization header' } })
      },
    }
  },
}

// Clearing the auth store: logout(), $reset(), $patch() or setToken(null | '')
// on the store, called on useAuthStore() itself or on a name bound to it.
const CLEARING = new Set(['logout', '$reset', '$patch'])
const isAuthStoreCall = node => node?.type === 'CallExpression' && node.callee.type === 'Identifier' && node.callee.name === 'useAuthStore'
const emptyToken = node => !node || (node.type === 'Literal' && (node.value === null || node.value === ''))
  || (node.type === 'Identifier' && node.name === 'undefined')

const signOutRule = {
  meta: {
    type: 'problem',
    messages: {
      signOut: 'Only endSession() (#core/utils/session) ends a session: {{what}} here would leave the account stores filled.',
    },
    schema: [],
  },
  create(context) {
    const rel = relative(WEB, context.filename).split(sep).join('/')
    if (rel.startsWith('..') || rel.startsWith('core/utils/session/') || rel === 'core/stores/auth.ts') return {}
    const boundToStore = new Set()
    return {
      VariableDeclarator(node) {
        if (node.id.type === 'Identifier' && isAuthStoreCall(node.init)) boundToStore.add(node.id.name)
      },
      CallExpression(node) {
        const callee = node.callee
        if (callee.type !== 'MemberExpression' || callee.computed || callee.property.type !== 'Identifier') return
        const store = callee.object
        if (!isAuthStoreCall(store) && !(store.type === 'Identifier' && boundToStore.has(store.name))) return
        const name = callee.property.name
        if (CLEARING.has(name) || (name === 'setToken' && emptyToken(node.arguments[0]))) {
          context.report({ node, messageId: 'signOut', data: { what: `the auth store's ${name}()` } })
        }
      },
    }
  },
}

// A rule for the files under web/ outside the places it names (folders end
// in "/"): `check` is given the context and answers the rule's visitors.
function webRule(messages, exempt, check) {
  return {
    meta: { type: 'problem', messages, schema: [] },
    create(context) {
      const rel = relative(WEB, context.filename).split(sep).join('/')
      if (rel.startsWith('..') || exempt.some(place => (place.endsWith('/') ? rel.startsWith(place) : rel === place))) return {}
      return check(context)
    },
  }
}

// Reading the token: `x.accessToken` (not the request client's accessor
// call) or taking `accessToken` out of an object.
const tokenReadRule = webRule({
  tokenRead: 'The access token is read only by the auth store and the request client (#core/api): ask useAuthStore().signedIn whether one is held.',
}, ['core/api/', 'core/stores/auth.ts'], (context) => {
  const named = key => key && !key.computed && ((key.type === 'Identifier' && key.name === 'accessToken') || (key.type === 'Literal' && key.value === 'accessToken'))
  return {
    MemberExpression(node) {
      if (!named({ ...node.property, computed: node.computed })) return
      const call = node.parent
      if (call?.type === 'CallExpression' && call.callee === node) return
      context.report({ node, messageId: 'tokenRead' })
    },
    Property(node) {
      if (node.parent?.type === 'ObjectPattern' && named({ ...node.key, computed: node.computed })) context.report({ node, messageId: 'tokenRead' })
    },
  }
})

// A result type of its own: a type that declares both `ok` and `status`, or
// one that takes a name of the request client's result.
const CLIENT_RESULT_NAMES = new Set(['ApiResult', 'ApiSuccess', 'ApiFailure', 'ApiError'])
const memberName = member => (member.type === 'TSPropertySignature' || member.type === 'TSMethodSignature') && !member.computed
  ? (member.key.type === 'Identifier' ? member.key.name : member.key.type === 'Literal' ? String(member.key.value) : null)
  : null

const replyShapeRule = webRule({
  shape: 'A result type of its own for HTTP replies: use ApiResult from #core/api, or one of its views there (ApiResultPlain, ApiResultCells).',
  name: '{{name}} is the request client\'s own name (#core/api): a second {{name}} is a second reply shape.',
}, ['core/api/'], (context) => {
  function checkMembers(node, members) {
    const names = new Set(members.map(memberName))
    if (names.has('ok') && names.has('status')) context.report({ node, messageId: 'shape' })
  }
  function checkName(node, id) {
    if (id?.type === 'Identifier' && CLIENT_RESULT_NAMES.has(id.name)) context.report({ node: id, messageId: 'name', data: { name: id.name } })
  }
  return {
    TSInterfaceDeclaration(node) {
      checkName(node, node.id)
      checkMembers(node, node.body.body)
    },
    TSTypeAliasDeclaration: node => checkName(node, node.id),
    ClassDeclaration: node => checkName(node, node.id),
    TSTypeLiteral: node => checkMembers(node, node.members),
  }
})

export default {
  meta: { name: 'norvalis-layers' },
  rules: { 'imports': importRule, 'requests': requestRule, 'sign-out': signOutRule, 'token-read': tokenReadRule, 'reply-shape': replyShapeRule },
}
